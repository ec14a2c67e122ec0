#pragma once

#include "http.h"
#include "jwt.h"
#include "pg.h"

#include <QAbstractHttpServer>
#include <QString>

#include <memory>

namespace korvina::localbackend {

struct ServerConfig {
    QByteArray apiConnInfo;    // the gateway role that switches to each caller's role
    QByteArray adminConnInfo;  // owner connection for auth, storage metadata and realtime
    QString storageDir;
    QByteArray jwtSecret;
    long long tokenLifetimeSeconds = 3600;
    bool autoConfirm = true;
};

// What every service of the server shares.
struct ServerContext {
    ServerConfig config;
    JwtSigner signer;
    std::unique_ptr<PgConnection> api;
    std::unique_ptr<PgConnection> admin;
    QString baseUrl;  // http://127.0.0.1:<port>
    [[nodiscard]] static long long now();
};

class AuthApi;
class RestApi;
class StorageApi;
class FunctionsApi;
class RealtimeHub;

class LocalServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit LocalServer(ServerConfig config);
    ~LocalServer() override;

    // Listens on 127.0.0.1 (0 = a port the system picks); returns the port or 0.
    quint16 start(quint16 port);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    HttpResponse dispatch(const HttpRequest& request);

    ServerContext m_ctx;
    std::unique_ptr<AuthApi> m_auth;
    std::unique_ptr<RestApi> m_rest;
    std::unique_ptr<StorageApi> m_storage;
    std::unique_ptr<FunctionsApi> m_functions;
    std::unique_ptr<RealtimeHub> m_realtime;
};

}  // namespace korvina::localbackend
