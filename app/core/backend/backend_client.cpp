#include "app/core/backend/backend_client.h"

namespace korvina::core::backend {

BackendClient::BackendClient(BackendConfig config, QNetworkAccessManager& network, Clock& clock,
                             QObject* parent)
    : QObject(parent),
      m_config(std::move(config)),
      m_transport(network, m_config.baseUrl, clock, m_config.requestTimeout),
      m_auth(m_transport, m_config.apiKey),
      m_rest(m_transport, m_auth, m_config.schema),
      m_storage(m_transport, m_auth),
      m_functions(m_transport, m_auth),
      m_realtime(m_config.baseUrl, m_config.apiKey, clock) {
    connect(&m_auth, &AuthClient::authStateChanged, this, [this](const AuthStateChange& change) {
        m_realtime.setAccessToken(change.session ? change.session->accessToken : QString());
    });
}

BackendClient::~BackendClient() = default;

void BackendClient::dispose() {
    m_auth.stop();
    m_realtime.close();
}

}  // namespace korvina::core::backend
