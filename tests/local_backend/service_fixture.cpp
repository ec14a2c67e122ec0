#include "tests/local_backend/service_fixture.h"

#include "jwt.h"
#include "tests/support/wait.h"

#include <QTcpSocket>
#include <QUuid>

namespace korvina::localbackend::test {

void LocalServiceTest::SetUp() {
    LocalBackendTest::SetUp();
    if (IsSkipped()) return;
    url = QUrl(backend.info().url);
    anonKey = QString::fromUtf8(backend.info().anonKey);
    serviceKey = QString::fromUtf8(backend.info().serviceKey);
    client = newClient();
}

QString LocalServiceTest::uniqueEmail(const QString& prefix) {
    return prefix + '-' + QUuid::createUuid().toString(QUuid::WithoutBraces).left(13) +
           QStringLiteral("@example.test");
}

std::unique_ptr<backend::BackendClient> LocalServiceTest::newClient() {
    return std::make_unique<backend::BackendClient>(backend.clientConfig(), network, clock);
}

backend::Session LocalServiceTest::signUp(backend::BackendClient& c, const QString& email,
                                          const QString& password) {
    const auto result = korvina::test::waitFor(c.auth().signUp(email, password));
    if (!result.session) throw std::runtime_error("sign-up gave no session");
    return *result.session;
}

backend::HttpRequest LocalServiceTest::request(const QByteArray& method, const QByteArray& path,
                                               const json::value& body,
                                               const QString& bearer) const {
    backend::HttpRequest r;
    r.method = method;
    const auto query = path.indexOf('?');
    r.path = query < 0 ? path : path.left(query);
    if (query >= 0) r.query = path.mid(query + 1);
    r.setHeader("apikey", anonKey.toUtf8());
    r.setHeader("Authorization", "Bearer " + (bearer.isEmpty() ? anonKey : bearer).toUtf8());
    r.setHeader("X-Supabase-Api-Version", "2024-01-01");
    if (!body.is_null()) {
        r.setHeader("Content-Type", "application/json");
        r.body = base::serializeJson(body);
    }
    return r;
}

backend::HttpResponse LocalServiceTest::send(backend::HttpRequest r) {
    const backend::Service service = r.path.startsWith("storage")     ? backend::Service::Storage
                                     : r.path.startsWith("functions") ? backend::Service::Functions
                                                                      : backend::Service::Auth;
    return korvina::test::waitFor(client->transport().send(std::move(r), service));
}

backend::HttpResponse LocalServiceTest::sendVerbatim(const QByteArray& method,
                                                     const QByteArray& target,
                                                     const QString& bearer,
                                                     const QByteArray& body) {
    QTcpSocket socket;
    socket.connectToHost(url.host(), quint16(url.port()));
    if (!socket.waitForConnected(10000)) throw std::runtime_error("no connection");
    socket.write(method + ' ' + target + " HTTP/1.1\r\nHost: " + url.authority().toUtf8() +
                 "\r\napikey: " + anonKey.toUtf8() + "\r\nAuthorization: Bearer " +
                 bearer.toUtf8() + "\r\nContent-Type: application/json\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // The server keeps the connection open: read the head, then Content-Length bytes.
    QByteArray raw;
    qsizetype headEnd = -1;
    qsizetype length = -1;
    while (length < 0 || raw.size() < headEnd + 4 + length) {
        if (!socket.waitForReadyRead(10000)) throw std::runtime_error("no complete answer");
        raw += socket.readAll();
        headEnd = raw.indexOf("\r\n\r\n");
        if (headEnd < 0) continue;
        for (const QByteArray& line : raw.left(headEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        if (length < 0) length = 0;
    }
    backend::HttpResponse r;
    r.status = raw.split(' ').value(1).toInt();
    r.body = raw.mid(headEnd + 4, length);
    return r;
}

QString LocalServiceTest::signToken(const json::object& claims) const {
    return QString::fromUtf8(JwtSigner(backend.info().jwtSecret).sign(base::serializeJson(claims)));
}

backend::BackendError answerError(backend::Service service, const backend::HttpResponse& r) {
    return backend::errorFromAnswer(service, r.status, r.headers, r.body);
}

}  // namespace korvina::localbackend::test
