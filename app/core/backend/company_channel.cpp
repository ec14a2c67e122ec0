#include "app/core/backend/company_channel.h"

namespace korvina::core::backend {

namespace {

class RealtimeCompanyChannel final : public CompanyChannel {
public:
    RealtimeCompanyChannel(RealtimeClient& client, RealtimeChannel* channel)
        : m_client(&client), m_channel(channel) {}
    ~RealtimeCompanyChannel() override {
        // The client may be gone already when the program shuts down.
        if (m_client && m_channel) m_client->removeChannel(m_channel);
    }

private:
    QPointer<RealtimeClient> m_client;
    QPointer<RealtimeChannel> m_channel;
};

}  // namespace

QList<PostgresChangesFilter> companyChangeFilters(const QString& companyId) {
    QList<PostgresChangesFilter> out;
    for (const char* table : {"order_items", "applicators", "coating_runs"}) {
        PostgresChangesFilter f;
        f.table = QString::fromLatin1(table);
        f.filter = QStringLiteral("company_id=eq.") + companyId;
        out.append(f);
    }
    return out;
}

std::unique_ptr<CompanyChannel> openCompanyChannel(RealtimeClient& client, const QString& companyId,
                                                   std::function<void()> onChange) {
    RealtimeChannel* channel = client.channel(QStringLiteral("powder-shop-") + companyId);
    for (const auto& f : companyChangeFilters(companyId)) channel->onPostgresChanges(f);
    QObject::connect(channel, &RealtimeChannel::postgresChange, channel,
                     [onChange = std::move(onChange)](const PostgresChange&) {
                         if (onChange) onChange();
                     });
    channel->subscribe();
    return std::make_unique<RealtimeCompanyChannel>(client, channel);
}

}  // namespace korvina::core::backend
