#include "tests/support/local_backend.h"

#include "app/base/json.h"
#include "app/base/uuid.h"
#include "tests/support/test_tls.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>

#include <libpq-fe.h>

#include <map>
#include <mutex>

namespace korvina::test {

namespace json = boost::json;

namespace {

// One database connection per backend description, kept for the test binary's life and
// closed when it exits.
class AdminConnections {
public:
    AdminConnections() = default;
    AdminConnections(const AdminConnections&) = delete;
    AdminConnections& operator=(const AdminConnections&) = delete;
    ~AdminConnections() {
        for (auto& [key, conn] : m_connections) PQfinish(conn);
    }

    PGconn* get(const LocalBackendInfo& info) {
        const std::lock_guard lock(m_mutex);
        const QString key = info.dbHost + QLatin1Char(':') + QString::number(info.dbPort);
        auto& conn = m_connections[key];
        if (conn && PQstatus(conn) == CONNECTION_OK) return conn;
        if (conn) PQfinish(conn);
        const QByteArray host = info.dbHost.toUtf8();
        const QByteArray port = QByteArray::number(info.dbPort);
        const QByteArray name = info.dbName.toUtf8();
        const QByteArray user = info.dbUser.toUtf8();
        const char* keys[] = {"host", "port", "dbname", "user", "application_name", nullptr};
        const char* values[] = {host.constData(), port.constData(), name.constData(),
                                user.constData(), "korvina-tests",  nullptr};
        conn = PQconnectdbParams(keys, values, 0);
        return conn;
    }

private:
    std::mutex m_mutex;
    std::map<QString, PGconn*> m_connections;
};

PGconn* adminConnection(const LocalBackendInfo& info) {
    static AdminConnections connections;
    return connections.get(info);
}

QByteArray base64Url(const QByteArray& data) {
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QString randomText(int length) {
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    for (int i = 0; i < length; ++i) {
        out += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet) - 1)]);
    }
    return out;
}

}  // namespace

std::optional<LocalBackendInfo> readLocalBackendInfo(QString* error) {
    QFile file(QStringLiteral(KORVINA_LOCAL_BACKEND_INFO));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("no local backend info at ") + file.fileName();
        return std::nullopt;
    }
    try {
        const auto parsed = base::parseJson(file.readAll());
        const auto& o = base::asObject(parsed, "backend info");
        const auto& db = base::requireObject(o, "db");
        LocalBackendInfo info;
        info.url = base::requireString(o, "url");
        info.httpsUrl = base::optionalString(o, "httpsUrl").value_or(QString());
        info.caFile = base::optionalString(o, "caFile").value_or(QString());
        info.anonKey = base::requireString(o, "anonKey").toUtf8();
        info.serviceKey = base::requireString(o, "serviceKey").toUtf8();
        info.jwtSecret = base::requireString(o, "jwtSecret").toUtf8();
        info.dbHost = base::requireString(db, "host");
        info.dbPort = static_cast<int>(base::requireInt(db, "port"));
        info.dbName = base::requireString(db, "name");
        info.dbUser = base::requireString(db, "user");
        return info;
    } catch (const std::exception& e) {
        if (error) *error = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

json::value HttpAnswer::json() const {
    try {
        return base::parseJson(body);
    } catch (const std::exception&) {
        return nullptr;
    }
}

LocalBackend::LocalBackend() : m_info(readLocalBackendInfo(&m_error)) {}

LocalBackend::~LocalBackend() = default;

core::backend::BackendConfig LocalBackend::clientConfig() const {
    core::backend::BackendConfig config;
    config.baseUrl = QUrl(m_info->url);
    config.apiKey = QString::fromUtf8(m_info->anonKey);
    return config;
}

QUrl LocalBackend::trustedHttpsUrl() const {
    if (m_info->httpsUrl.isEmpty() || !trustCertificateFile(m_info->caFile)) {
        ADD_FAILURE() << "the local backend serves no https";
        return {};
    }
    return QUrl(m_info->httpsUrl);
}

QString LocalBackend::sql(const QString& statement, const QStringList& params) {
    PGconn* conn = adminConnection(*m_info);
    if (PQstatus(conn) != CONNECTION_OK) {
        ADD_FAILURE() << "database: " << PQerrorMessage(conn);
        return {};
    }
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    for (const auto& p : params) texts.push_back(p.toUtf8());
    for (const auto& t : texts) values.push_back(t.constData());
    PGresult* r = PQexecParams(conn, statement.toUtf8().constData(), int(values.size()), nullptr,
                               values.data(), nullptr, nullptr, 0);
    const auto status = PQresultStatus(r);
    QString out;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        ADD_FAILURE() << "SQL failed: " << PQresultErrorMessage(r)
                      << "in: " << statement.toStdString();
    } else if (PQntuples(r) > 0 && PQnfields(r) > 0) {
        out = QString::fromUtf8(PQgetvalue(r, 0, 0));
    }
    PQclear(r);
    return out;
}

QByteArray LocalBackend::accessTokenFor(const QString& userId, const QString& email) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    json::object claims{
        {"iss", (m_info->url + QStringLiteral("/auth/v1")).toStdString()},
        {"sub", userId.toStdString()},
        {"aud", "authenticated"},
        {"exp", now + 3600},
        {"iat", now},
        {"email", email.toStdString()},
        {"phone", ""},
        {"app_metadata", json::object{{"provider", "email"}, {"providers", json::array{"email"}}}},
        {"user_metadata", json::object{}},
        {"role", "authenticated"},
        {"aal", "aal1"},
        {"amr", json::array{json::object{{"method", "password"}, {"timestamp", now}}}},
        {"is_anonymous", false}};
    // The auth service checks that the token's session exists.
    const QString session =
        sql(QStringLiteral("insert into auth.sessions (user_id) values ($1::uuid) returning id"),
            {userId});
    claims["session_id"] = session.toStdString();
    const QByteArray input = base64Url(R"({"alg":"HS256","typ":"JWT"})") + '.' +
                             base64Url(QByteArray::fromStdString(json::serialize(claims)));
    const QByteArray mac =
        QMessageAuthenticationCode::hash(input, m_info->jwtSecret, QCryptographicHash::Sha256);
    return input + '.' + base64Url(mac);
}

TestUser LocalBackend::createUser() {
    TestUser user;
    user.email = QStringLiteral("test-%1@example.invalid").arg(randomText(12).toLower());
    user.password = randomText(16);
    user.id =
        sql(QStringLiteral("insert into auth.users (email, encrypted_password, email_confirmed_at) "
                           "values ($1, extensions.crypt($2, extensions.gen_salt('bf', 4)), now()) "
                           "returning id"),
            {user.email, user.password});
    user.accessToken = accessTokenFor(user.id, user.email);
    return user;
}

json::value LocalBackend::signIn(const TestUser& user) {
    const json::object body{{"email", user.email.toStdString()},
                            {"password", user.password.toStdString()}};
    const auto answer = call("POST", QStringLiteral("auth/v1/token?grant_type=password"), {},
                             QByteArray::fromStdString(json::serialize(body)));
    if (answer.status != 200) {
        ADD_FAILURE() << "sign-in answered " << answer.status << ": " << answer.body.toStdString();
        return nullptr;
    }
    return answer.json();
}

QString LocalBackend::createCompany(const TestUser& owner, const QString& name) {
    const json::object body{{"name", name.toStdString()}};
    const auto answer = call(
        "POST", QStringLiteral("rest/v1/companies?select=id"), owner.accessToken,
        QByteArray::fromStdString(json::serialize(body)),
        {{"Prefer", "return=representation"}, {"Accept", "application/vnd.pgrst.object+json"}});
    const auto parsed = answer.json();
    if (answer.status != 201 || !parsed.is_object() || !parsed.as_object().contains("id")) {
        ADD_FAILURE() << "company not created: " << answer.status << " "
                      << answer.body.toStdString();
        return {};
    }
    return QString::fromUtf8(parsed.as_object().at("id").as_string().c_str());
}

HttpAnswer LocalBackend::call(const QByteArray& method, const QString& path,
                              const QByteArray& token, const QByteArray& body,
                              const QList<std::pair<QByteArray, QByteArray>>& headers) {
    static QNetworkAccessManager* manager = new QNetworkAccessManager();
    QNetworkRequest request(QUrl(m_info->url + QLatin1Char('/') + path));
    request.setRawHeader("apikey", m_info->anonKey);
    request.setRawHeader("Authorization", "Bearer " + (token.isEmpty() ? m_info->anonKey : token));
    if (!body.isEmpty()) request.setRawHeader("Content-Type", "application/json");
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    request.setTransferTimeout(30000);
    QNetworkReply* reply = manager->sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    HttpAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    for (const auto& [name, value] : reply->rawHeaderPairs())
        answer.headers[name.toLower()] = value;
    answer.body = reply->readAll();
    reply->deleteLater();
    return answer;
}

bool localBackendInfoPresent() {
    return QFile::exists(QStringLiteral(KORVINA_LOCAL_BACKEND_INFO));
}

void LocalBackendTest::SetUp() {
    if (backend.available()) return;
    // A backend that describes itself badly is a failure, not a reason to skip.
    if (localBackendInfoPresent()) FAIL() << backend.error().toStdString();
    GTEST_SKIP() << backend.error().toStdString();
}

}  // namespace korvina::test
