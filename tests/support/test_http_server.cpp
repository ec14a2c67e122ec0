#include "tests/support/test_http_server.h"

#include "tests/support/test_tls.h"

#include <QSslConfiguration>
#include <QSslServer>
#include <QTest>

namespace korvina::core::backend::test {

QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const {
    for (const auto& [n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

CannedResponse CannedResponse::json(int status, const QByteArray& body) {
    CannedResponse r;
    r.status = status;
    r.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
    r.body = body;
    return r;
}

TestHttpServer::TestHttpServer(bool https) : m_https(https) {
    if (https) {
        const auto& identity = korvina::test::testTlsIdentity();
        auto server = std::make_unique<QSslServer>();
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(identity.certificate);
        config.setPrivateKey(identity.key);
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(config);
        m_server = std::move(server);
        korvina::test::trustCertificate(identity.certificate);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    m_server->listen(QHostAddress::LocalHost, 0);
    // After the TLS handshake when there is one.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            socket->setParent(this);
            m_buffers.insert(socket, {});
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

TestHttpServer::~TestHttpServer() {
    // The sockets outlive the members their handlers use.
    for (QObject* child : children()) QObject::disconnect(child, nullptr, this, nullptr);
}

QUrl TestHttpServer::baseUrl() const {
    return QUrl(QStringLiteral("%1://127.0.0.1:%2")
                    .arg(m_https ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(m_server->serverPort()));
}

bool TestHttpServer::waitForRequests(int count) {
    return QTest::qWaitFor([&] { return m_requests.size() >= count; }, 10000);
}

void TestHttpServer::onReadyRead(QTcpSocket* socket) {
    QByteArray& buffer = m_buffers[socket];
    buffer.append(socket->readAll());
    for (;;) {
        const auto end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        RecordedRequest request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        const QByteArray target = first.value(1);
        const auto q = target.indexOf('?');
        request.path = q < 0 ? target : target.left(q);
        request.query = q < 0 ? QByteArray() : target.mid(q + 1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const auto colon = line.indexOf(':');
            if (colon < 0) continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        if (buffer.size() < end + 4 + length) return;
        request.body = buffer.mid(end + 4, length);
        buffer.remove(0, end + 4 + length);
        m_requests.append(request);
        const CannedResponse response =
            m_responses.isEmpty() ? CannedResponse::json(200, "[]") : m_responses.takeFirst();
        answer(socket, response);
    }
}

void TestHttpServer::answer(QTcpSocket* socket, const CannedResponse& response) {
    if (response.mode == CannedResponse::Mode::NeverAnswer) return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
    const qsizetype announced =
        response.body.size() + (response.mode == CannedResponse::Mode::CloseMidReply ? 100 : 0);
    out += "Content-Length: " + QByteArray::number(announced) + "\r\n";
    for (const auto& [n, v] : response.headers) out += n + ": " + v + "\r\n";
    out += "\r\n";
    out += response.body;
    socket->write(out);
    socket->flush();
    if (response.mode == CannedResponse::Mode::CloseMidReply) socket->disconnectFromHost();
}

}  // namespace korvina::core::backend::test
