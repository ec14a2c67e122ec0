// Bodies the local backend refuses from the request's head: over raw connections, as a client
// that announces a huge body and waits for the answer before sending it.
#include "tests/local_backend/service_fixture.h"

#include "body_limits.h"

#include <QTcpSocket>

namespace korvina::localbackend::test {

namespace {

struct RawAnswer {
    int status = 0;  // 0: no answer
    QMap<QByteArray, QByteArray> headers;
    QByteArray body;
};

// One connection to the backend, spoken to byte by byte.
class RawConnection {
public:
    explicit RawConnection(const QUrl& url) {
        m_socket.connectToHost(url.host(), quint16(url.port()));
        m_connected = m_socket.waitForConnected(10000);
    }
    [[nodiscard]] bool connected() const { return m_connected; }

    void send(const QByteArray& bytes) {
        m_socket.write(bytes);
        while (m_socket.bytesToWrite() > 0 && m_socket.waitForBytesWritten(10000)) {
        }
    }
    // Whether an answer has begun to arrive, without waiting.
    bool answering() {
        m_socket.waitForReadyRead(0);
        return m_socket.bytesAvailable() > 0 || !m_buffer.isEmpty();
    }
    // The next answer, its body as long as its Content-Length says.
    RawAnswer next() {
        RawAnswer a;
        qsizetype headEnd = -1;
        qsizetype length = -1;
        for (;;) {
            m_buffer += m_socket.readAll();
            headEnd = m_buffer.indexOf("\r\n\r\n");
            if (headEnd >= 0) {
                const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
                a.status = lines.front().split(' ').value(1).toInt();
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const auto colon = lines[i].indexOf(':');
                    a.headers[lines[i].left(colon).trimmed().toLower()] =
                        lines[i].mid(colon + 1).trimmed();
                }
                length = a.headers.value("content-length", "0").toLongLong();
                if (m_buffer.size() >= headEnd + 4 + length) break;
            }
            if (!m_socket.waitForReadyRead(10000)) return {};
        }
        a.body = m_buffer.mid(headEnd + 4, length);
        m_buffer.remove(0, headEnd + 4 + length);
        return a;
    }

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
    bool m_connected = false;
};

class RequestLimitsTest : public LocalServiceTest {
protected:
    QByteArray head(const QByteArray& method, const QByteArray& path,
                    const QList<QByteArray>& headers) const {
        QByteArray out =
            method + ' ' + path + " HTTP/1.1\r\nHost: " + url.authority().toUtf8() + "\r\n";
        for (const auto& h : headers) out += h + "\r\n";
        return out + "\r\n";
    }
    [[nodiscard]] QByteArray key() const { return "apikey: " + anonKey.toUtf8(); }
};

const QByteArray kHuge = "Content-Length: 1073741824";

TEST_F(RequestLimitsTest, aBodyIsAnsweredFromItsHeadWithoutBeingSent) {
    struct Case {
        const char* what;
        QByteArray method;
        QByteArray path;
        QList<QByteArray> headers;
        int status;
        const char* body;  // part of the answer
    };
    const std::vector<Case> cases = {
        {"REST without a key",
         "POST",
         "/rest/v1/powders",
         {kHuge},
         401,
         "No API key found in request"},
        {"auth with a key that is not ours",
         "POST",
         "/auth/v1/token?grant_type=password",
         {kHuge, "apikey: not-our-key"},
         401,
         "Invalid API key"},
        {"REST over the limit",
         "POST",
         "/rest/v1/rpc/save_company_record",
         {kHuge, key()},
         413,
         "Request size limit exceeded"},
        {"a storage upload over the limit",
         "POST",
         "/storage/v1/object/company-assets/x/logo.png",
         {"Content-Length: " + QByteArray::number(kMaxUploadBodyBytes + 1), key()},
         413,
         R"("statusCode":"413","code":"EntityTooLarge")"},
        {"a function without credentials",
         "POST",
         "/functions/v1/lookup-company",
         {kHuge},
         401,
         "Missing authorization header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection connection(url);
        ASSERT_TRUE(connection.connected());
        connection.send(head(c.method, c.path, c.headers));
        const RawAnswer answer = connection.next();
        EXPECT_EQ(answer.status, c.status);
        EXPECT_TRUE(answer.body.contains(c.body)) << answer.body.toStdString();
        EXPECT_EQ(answer.headers.value("content-type").toStdString(),
                  "application/json; charset=utf-8");
        EXPECT_EQ(answer.headers.value("connection").toStdString(), "close");
        EXPECT_EQ(answer.headers.value("access-control-allow-origin").toStdString(), "*");
    }
}

TEST_F(RequestLimitsTest, everyRequestOfAKeptAliveConnectionIsChecked) {
    RawConnection connection(url);
    ASSERT_TRUE(connection.connected());
    const QByteArray body = R"({"email":")" + uniqueEmail().toUtf8() + R"(","password":"x"})";
    connection.send(head("POST", "/auth/v1/token?grant_type=password",
                         {key(), "Content-Type: application/json",
                          "Content-Length: " + QByteArray::number(body.size())}) +
                    body);
    EXPECT_EQ(connection.next().status, 400);
    connection.send(head("GET", "/health", {}));
    EXPECT_EQ(connection.next().status, 200);
    connection.send(head("POST", "/rest/v1/powders", {kHuge}));
    const RawAnswer refused = connection.next();
    EXPECT_EQ(refused.status, 401);
    EXPECT_TRUE(refused.body.contains("No API key found in request"));
}

TEST_F(RequestLimitsTest, aChunkedBodyIsRefusedOnceItPassesTheLimit) {
    RawConnection connection(url);
    ASSERT_TRUE(connection.connected());
    connection.send(head("POST", "/rest/v1/rpc/save_company_record",
                         {key(), "Content-Type: application/json", "Transfer-Encoding: chunked"}));
    const QByteArray mebibyte(1024 * 1024, ' ');
    const QByteArray chunk = QByteArray::number(mebibyte.size(), 16) + "\r\n" + mebibyte + "\r\n";
    qint64 sent = 0;
    while (!connection.answering() && sent <= kMaxRequestBodyBytes + 2 * mebibyte.size()) {
        connection.send(chunk);
        sent += mebibyte.size();
    }
    const RawAnswer refused = connection.next();
    EXPECT_EQ(refused.status, 413);
    EXPECT_TRUE(refused.body.contains("Request size limit exceeded")) << refused.body.toStdString();
    EXPECT_GT(sent, kMaxRequestBodyBytes);
}

}  // namespace

}  // namespace korvina::localbackend::test
