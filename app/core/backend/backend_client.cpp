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
      m_functions(m_transport, m_auth) {}

BackendClient::~BackendClient() = default;

void BackendClient::dispose() {
    m_auth.stop();
}

}  // namespace korvina::core::backend
