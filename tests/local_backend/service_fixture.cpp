#include "tests/local_backend/service_fixture.h"

#include "jwt.h"
#include "tests/support/wait.h"

#include <QFile>
#include <QTcpSocket>
#include <QUuid>

namespace korvina::localbackend::test {

namespace {

std::optional<LocalBackendInfo> readInfo() {
    QFile file(QStringLiteral(KORVINA_LOCAL_BACKEND_INFO));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    auto parsed = parseJsonBody(file.readAll());
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const auto& o = parsed->as_object();
    auto text = [](const json::value& v) { return QString::fromUtf8(v.as_string().c_str()); };
    LocalBackendInfo info;
    info.url = QUrl(text(o.at("url")));
    info.anonKey = text(o.at("anonKey"));
    info.serviceKey = text(o.at("serviceKey"));
    info.jwtSecret = text(o.at("jwtSecret")).toUtf8();
    const auto& db = o.at("db").as_object();
    info.dbConnInfo = QStringLiteral("host='%1' port=%2 dbname='%3' user='%4'")
                          .arg(text(db.at("host")))
                          .arg(db.at("port").as_int64())
                          .arg(text(db.at("name")), text(db.at("user")))
                          .toUtf8();
    return info;
}

}  // namespace

void LocalServiceTest::SetUp() {
    const auto read = readInfo();
    if (!read) GTEST_SKIP() << "the local backend is not running";
    info = *read;
    m_db = std::make_unique<PgConnection>(info.dbConnInfo);
    client = newClient();
}

QString LocalServiceTest::uniqueEmail(const QString& prefix) {
    return prefix + '-' + QUuid::createUuid().toString(QUuid::WithoutBraces).left(13) +
           QStringLiteral("@example.test");
}

std::unique_ptr<backend::BackendClient> LocalServiceTest::newClient() {
    return std::make_unique<backend::BackendClient>(backend::BackendConfig{info.url, info.anonKey},
                                                    network, clock);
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
    r.setHeader("apikey", info.anonKey.toUtf8());
    r.setHeader("Authorization", "Bearer " + (bearer.isEmpty() ? info.anonKey : bearer).toUtf8());
    r.setHeader("X-Supabase-Api-Version", "2024-01-01");
    if (!body.is_null()) {
        r.setHeader("Content-Type", "application/json");
        r.body = localbackend::serialize(body);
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
    socket.connectToHost(info.url.host(), quint16(info.url.port()));
    if (!socket.waitForConnected(10000)) throw std::runtime_error("no connection");
    socket.write(method + ' ' + target + " HTTP/1.1\r\nHost: " + info.url.authority().toUtf8() +
                 "\r\napikey: " + info.anonKey.toUtf8() + "\r\nAuthorization: Bearer " +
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
    return QString::fromUtf8(JwtSigner(info.jwtSecret).sign(localbackend::serialize(claims)));
}

backend::BackendError answerError(backend::Service service, const backend::HttpResponse& r) {
    return backend::errorFromAnswer(service, r.status, r.headers, r.body);
}

}  // namespace korvina::localbackend::test
