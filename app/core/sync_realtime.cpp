#include "app/core/sync_realtime.h"

#include "app/core/backend/backend_client.h"

#include <QPointer>

namespace korvina::core {

namespace {

class RealtimeCompanyChannel final : public CompanyChannel {
public:
    RealtimeCompanyChannel(backend::RealtimeClient& realtime, const QString& companyId,
                           std::function<void()> onChange)
        : m_realtime(&realtime), m_channel(realtime.channel(companyChannelName(companyId))) {
        const QString filter = QStringLiteral("company_id=eq.") + companyId;
        for (const char* table : {"order_items", "applicators", "coating_runs"}) {
            backend::PostgresChangesFilter f;
            f.table = QString::fromLatin1(table);
            f.filter = filter;
            m_channel->onPostgresChanges(f);
        }
        // The change itself is not read: the sync reloads the company.
        QObject::connect(
            m_channel, &backend::RealtimeChannel::postgresChange, m_channel,
            [onChange = std::move(onChange)](const backend::PostgresChange&) { onChange(); });
        m_channel->subscribe();
    }
    ~RealtimeCompanyChannel() override {
        // The client may be gone already when the program shuts down.
        if (m_realtime && m_channel) m_realtime->removeChannel(m_channel);
    }

private:
    QPointer<backend::RealtimeClient> m_realtime;
    QPointer<backend::RealtimeChannel> m_channel;
};

}  // namespace

QString companyChannelName(const QString& companyId) {
    return QStringLiteral("powder-shop-") + companyId;
}

CompanySyncHooks::OpenChannel realtimeCompanyChannels(backend::BackendClient& client) {
    backend::BackendClient* c = &client;
    return [c](const QString& companyId,
               std::function<void()> onChange) -> std::unique_ptr<CompanyChannel> {
        return std::make_unique<RealtimeCompanyChannel>(c->realtime(), companyId,
                                                        std::move(onChange));
    };
}

}  // namespace korvina::core
