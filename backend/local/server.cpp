#include "server.h"

#include "auth_api.h"
#include "functions.h"
#include "realtime.h"
#include "request_gate.h"
#include "rest_api.h"
#include "storage_api.h"

#include <QDateTime>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QUrl>

namespace korvina::localbackend {

long long ServerContext::now() {
    return QDateTime::currentSecsSinceEpoch();
}

namespace {

QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
        case QHttpServerRequest::Method::Get:
            return "GET";
        case QHttpServerRequest::Method::Put:
            return "PUT";
        case QHttpServerRequest::Method::Delete:
            return "DELETE";
        case QHttpServerRequest::Method::Post:
            return "POST";
        case QHttpServerRequest::Method::Head:
            return "HEAD";
        case QHttpServerRequest::Method::Options:
            return "OPTIONS";
        case QHttpServerRequest::Method::Patch:
            return "PATCH";
        default:
            return "OTHER";
    }
}

HttpRequest toRequest(const QHttpServerRequest& in) {
    HttpRequest out;
    out.method = methodName(in.method());
    out.path = in.url().path(QUrl::FullyDecoded);
    out.encodedPath = in.url().path(QUrl::FullyEncoded);
    out.query = parseQuery(in.url().query(QUrl::FullyEncoded).toUtf8());
    for (const auto& [name, value] : in.headers()) out.headers.emplace_back(name.toLower(), value);
    out.body = in.body();
    return out;
}

// What every answer carries for browsers.
void addCorsHeaders(HttpResponse& res) {
    res.headers.emplace_back("Access-Control-Allow-Origin", "*");
    res.headers.emplace_back("Access-Control-Expose-Headers",
                             "Content-Range, Content-Profile, X-Supabase-Api-Version");
}

const QByteArray kAllowHeaders =
    "authorization, x-client-info, apikey, content-type, prefer, accept, accept-profile, "
    "content-profile, range, range-unit, x-upsert, x-supabase-api-version, cache-control, "
    "x-metadata";

}  // namespace

LocalServer::LocalServer(ServerConfig config)
    : m_ctx{config,
            JwtSigner(config.jwtSecret),
            std::make_unique<PgConnection>(config.apiConnInfo),
            std::make_unique<PgConnection>(config.adminConnInfo),
            {}} {
    m_auth = std::make_unique<AuthApi>(m_ctx);
    m_rest = std::make_unique<RestApi>(m_ctx);
    m_storage = std::make_unique<StorageApi>(m_ctx);
    m_functions = std::make_unique<FunctionsApi>(m_ctx);
    m_realtime = std::make_unique<RealtimeHub>(m_ctx);
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, [this] {
        while (hasPendingWebSocketConnections()) {
            m_realtime->accept(nextPendingWebSocketConnection());
        }
    });
}

LocalServer::~LocalServer() = default;

quint16 LocalServer::start(quint16 port) {
    // Requests are checked from their heads on the listening socket: Qt's HTTP server reads a
    // whole body before handleRequest() sees the request.
    auto* listener = new admission::GatedTcpServer(
        [this](const HttpRequest& head, const admission::DeclaredBody& body) {
            auto refusal =
                admission::refusalBeforeBody(m_ctx.signer, head, body, ServerContext::now());
            if (refusal) addCorsHeaders(*refusal);
            return refusal;
        },
        this);
    if (!listener->listen(QHostAddress::LocalHost, port)) {
        delete listener;
        return 0;
    }
    bind(listener);
    const quint16 chosen = listener->serverPort();
    m_ctx.baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(chosen);
    return chosen;
}

bool LocalServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    const HttpRequest req = toRequest(request);
    // A realtime handshake the hub accepts is answered by nothing here: "handled" lets the
    // server go on to the websocket upgrade.
    if (req.path.startsWith("/realtime/v1/") && !m_realtime->refusal(req)) return true;
    HttpResponse res;
    try {
        res = dispatch(req);
    } catch (const PgError& e) {
        qWarning("unexpected database failure: %s %s", e.sqlstate.constData(),
                 e.message.constData());
        res = HttpResponse::json(500, R"({"message":"internal database error"})");
    } catch (const std::exception& e) {
        qWarning("unexpected failure: %s", e.what());
        res = HttpResponse::json(500, R"({"message":"internal error"})");
    }
    addCorsHeaders(res);
    auto responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(res.status));
    for (const auto& [name, value] : res.headers) responder.writeHeader(name, value);
    const bool noBody = req.method == "HEAD" || res.status == 204 || res.status == 304;
    responder.writeHeader("Content-Length", QByteArray::number(noBody ? 0 : res.body.size()));
    responder.writeBody(noBody ? QByteArray() : res.body);
    return true;
}

void LocalServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    auto responder = makeResponder(request, socket);
    responder.write(QHttpServerResponder::StatusCode::NotFound);
}

HttpResponse LocalServer::dispatch(const HttpRequest& request) {
    const QString& path = request.path;
    if (request.method == "OPTIONS") {
        HttpResponse res;
        res.status = 200;
        res.withHeader("Access-Control-Allow-Headers", kAllowHeaders)
            .withHeader("Access-Control-Allow-Methods",
                        "GET, POST, PUT, PATCH, DELETE, HEAD, OPTIONS");
        return res;
    }
    if (path == "/health") return HttpResponse::json(200, R"({"status":"ok"})");
    if (path.startsWith("/auth/v1/")) return m_auth->handle(request, path.mid(8));
    if (path.startsWith("/rest/v1/")) return m_rest->handle(request, path.mid(8));
    if (path.startsWith("/storage/v1/")) return m_storage->handle(request, path.mid(11));
    if (path.startsWith("/functions/v1/")) return m_functions->handle(request, path.mid(14));
    if (path.startsWith("/realtime/v1/")) {
        return m_realtime->refusal(request).value_or(
            HttpResponse::json(404, R"({"message":"Not found"})"));
    }
    return HttpResponse::json(404, R"({"message":"Not found"})");
}

}  // namespace korvina::localbackend
