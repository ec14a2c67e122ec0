#include "app/services/partner_content.h"

#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/platform/diagnostic_log.h"
#include "app/platform/url_launcher.h"
#include "app/services/bounded_get.h"
#include "app/ui/https_link.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

namespace korvina::services {

QCoro::Task<void> recordSupplierAdEvent(core::AppState& state, QString adId, QString eventType) {
    core::backend::BackendClient* client = state.backendClient();
    if (!state.isSignedIn() || !client) co_return;
    try {
        QCoro::Task<json::value> call =
            client->rest().rpc("record_supplier_ad_event",
                               json::object{{"ad_id", base::toJsonString(adId)},
                                            {"event_type", base::toJsonString(eventType)}});
        (void)co_await std::move(call);
    } catch (...) {
        logDiagnosticError(QStringLiteral("Ad event failed: "), std::current_exception());
    }
}

QCoro::Task<void> openSupplierAd(core::AppState& state, UrlLauncher& launcher,
                                 core::SupplierAd ad) {
    const std::optional<QUrl> link = ui::httpsLink(ad.targetUrl);
    if (!link) co_return;
    QCoro::Task<void> click = recordSupplierAdEvent(state, ad.id, QStringLiteral("click"));
    co_await std::move(click);
    (void)launcher.openUrl(*link);
}

core::RecordList<core::BusinessPartner> listedPartners(
    const core::RecordList<core::BusinessPartner>& partners) {
    core::RecordList<core::BusinessPartner> listed;
    for (const core::BusinessPartner& p : partners)
        if (ui::httpsLink(p.logoUrl)) listed.append(p);
    return listed;
}

QCoro::Task<QByteArray> fetchPartnerImage(Clock& clock, QUrl url) {
    const std::optional<QUrl> checked = ui::httpsLink(url.toString());
    if (!checked) co_return QByteArray();
    QNetworkAccessManager network;
    BoundedGet get;
    get.request = QNetworkRequest(*checked);
    get.timeout = std::chrono::milliseconds(15000);
    get.maxBytes = maxPartnerImageBytes;
    try {
        QCoro::Task<BoundedAnswer> answer = boundedGet(network, clock, std::move(get));
        BoundedAnswer a = co_await std::move(answer);
        if (a.status == 200) co_return a.body;
    } catch (...) {
        logDiagnosticError(QStringLiteral("Partner image failed: "), std::current_exception());
    }
    co_return QByteArray();
}

PartnerAdsCarouselModel::PartnerAdsCarouselModel(core::RecordList<core::SupplierAd> adverts,
                                                 Recorder record, QObject* parent)
    : QObject(parent),
      m_adverts(std::move(adverts)),
      m_record(std::move(record)),
      m_timer(new QTimer(this)) {
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &PartnerAdsCarouselModel::tick);
    if (!m_adverts.isEmpty() && m_record)
        m_record(m_adverts.first().id, QStringLiteral("impression"));
    updateTimer();
}

bool PartnerAdsCarouselModel::isTicking() const {
    return m_timer->isActive();
}

void PartnerAdsCarouselModel::pageShown(int index) {
    if (index < 0 || index >= m_adverts.size()) return;
    m_index = index;
    if (m_record) m_record(m_adverts[index].id, QStringLiteral("impression"));
}

int PartnerAdsCarouselModel::nextIndex() const {
    return m_adverts.isEmpty() ? 0 : (m_index + 1) % static_cast<int>(m_adverts.size());
}

void PartnerAdsCarouselModel::tick() {
    if (m_adverts.size() < 2) return;
    emit pageRequested(nextIndex());
}

void PartnerAdsCarouselModel::setAdverts(core::RecordList<core::SupplierAd> adverts) {
    if (adverts == m_adverts) return;
    m_adverts = std::move(adverts);
    if (m_index >= m_adverts.size()) m_index = m_adverts.isEmpty() ? 0 : m_adverts.size() - 1;
    updateTimer();
    emit advertsChanged();
}

void PartnerAdsCarouselModel::updateTimer() {
    if (m_adverts.size() >= 2) {
        if (!m_timer->isActive()) m_timer->start();
    } else {
        m_timer->stop();
    }
}

}  // namespace korvina::services
