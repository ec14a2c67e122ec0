#pragma once

#include "app/core/backend/auth_client.h"
#include "app/core/backend/backend_config.h"
#include "app/core/backend/functions_client.h"
#include "app/core/backend/http_transport.h"
#include "app/core/backend/realtime_client.h"
#include "app/core/backend/rest_client.h"
#include "app/core/backend/storage_client.h"
#include "app/platform/clock.h"

#include <QNetworkAccessManager>
#include <QObject>

namespace korvina::core::backend {

// The program's client of the hosted backend: one object holding the auth state and giving
// access to tables and procedures, storage, edge functions and realtime channels. The network
// access manager and the clock are injected and must outlive the client.
class BackendClient : public QObject {
    Q_OBJECT
public:
    BackendClient(BackendConfig config, QNetworkAccessManager& network, Clock& clock,
                  QObject* parent = nullptr);
    ~BackendClient() override;

    [[nodiscard]] const BackendConfig& config() const { return m_config; }
    [[nodiscard]] AuthClient& auth() { return m_auth; }
    [[nodiscard]] RestClient& rest() { return m_rest; }
    [[nodiscard]] StorageClient& storage() { return m_storage; }
    [[nodiscard]] FunctionsClient& functions() { return m_functions; }
    // Follows the auth state: joins carry the signed-in user's token.
    [[nodiscard]] RealtimeClient& realtime() { return m_realtime; }
    [[nodiscard]] HttpTransport& transport() { return m_transport; }

    // Shortcuts for the calls made most.
    [[nodiscard]] QCoro::Task<RestResult> execute(const Query& query) {
        return m_rest.execute(query);
    }
    [[nodiscard]] QCoro::Task<json::value> fetch(const Query& query) { return m_rest.fetch(query); }
    [[nodiscard]] QCoro::Task<json::value> rpc(std::string_view name, json::object args = {}) {
        return m_rest.rpc(name, std::move(args));
    }

    // Stops timers and closes realtime; calls still running finish on their own.
    void dispose();

private:
    BackendConfig m_config;
    HttpTransport m_transport;
    AuthClient m_auth;
    RestClient m_rest;
    StorageClient m_storage;
    FunctionsClient m_functions;
    RealtimeClient m_realtime;
};

}  // namespace korvina::core::backend
