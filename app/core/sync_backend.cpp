#include "app/core/sync_backend.h"

#include "app/core/backend/backend_client.h"

namespace korvina::core {

namespace {

class ClientSyncBackend final : public SyncBackend {
public:
    explicit ClientSyncBackend(backend::BackendClient& client) : m_client(client) {}

    QCoro::Task<json::value> fetch(backend::Query query) override { return m_client.fetch(query); }
    QCoro::Task<json::value> rpc(QString name, json::object args) override {
        const QByteArray utf8 = name.toUtf8();
        return m_client.rpc(
            std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())),
            std::move(args));
    }
    QCoro::Task<QString> signedUrl(QString bucket, QString path,
                                   std::chrono::seconds validFor) override {
        const QByteArray utf8 = bucket.toUtf8();
        return m_client.storage().createSignedUrl(
            std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), path,
            validFor);
    }

private:
    backend::BackendClient& m_client;
};

}  // namespace

std::shared_ptr<SyncBackend> makeSyncBackend(backend::BackendClient& client) {
    return std::make_shared<ClientSyncBackend>(client);
}

}  // namespace korvina::core
