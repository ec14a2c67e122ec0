#include "app/core/backend_link.h"

#include "app/core/backend/backend_client.h"

namespace korvina::core {

namespace {

class ClientLink final : public BackendLink {
public:
    explicit ClientLink(backend::BackendClient& client) : m_client(client) {}
    [[nodiscard]] bool hasSession() const override { return m_client.auth().hasSession(); }
    QCoro::Task<void> signOut() override { return m_client.auth().signOut(); }
    [[nodiscard]] QString currentUserId() const override {
        const auto& session = m_client.auth().currentSession();
        return session ? session->user.id : QString();
    }
    [[nodiscard]] json::object sessionUserMetadata() const override {
        const auto& session = m_client.auth().currentSession();
        return session ? session->user.userMetadata : json::object{};
    }

private:
    backend::BackendClient& m_client;
};

}  // namespace

std::shared_ptr<BackendLink> makeBackendLink(backend::BackendClient& client) {
    return std::make_shared<ClientLink>(client);
}

}  // namespace korvina::core
