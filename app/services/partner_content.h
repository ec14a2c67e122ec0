#pragma once

#include "app/core/records/business_partner.h"
#include "app/core/records/supplier_ad.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QTimer;

namespace korvina {
class Clock;
class UrlLauncher;
}  // namespace korvina

namespace korvina::core {
class AppState;
}

namespace korvina::services {

// Records one showing ("impression") or press ("click") of an advertisement. Signed out it
// does nothing; a failure only goes to the diagnostic log.
QCoro::Task<void> recordSupplierAdEvent(core::AppState& state, QString adId, QString eventType);

// Records the click, waits for it, then opens the advertisement's https link; a link that
// fails the check opens nothing and records nothing.
QCoro::Task<void> openSupplierAd(core::AppState& state, UrlLauncher& launcher, core::SupplierAd ad);

// The partners the strip lists: those whose logo address is an https link, in order.
[[nodiscard]] core::RecordList<core::BusinessPartner> listedPartners(
    const core::RecordList<core::BusinessPartner>& partners);

// The largest advertisement or logo image the dashboard loads.
inline constexpr qint64 maxPartnerImageBytes = 2 * 1024 * 1024;

// Loads an image over https only (no redirects, at most maxPartnerImageBytes, 15 s); empty
// bytes when it cannot be had.
QCoro::Task<QByteArray> fetchPartnerImage(Clock& clock, QUrl url);

// The carousel's paging: one page per advertisement, an impression for every page shown,
// and a 9-second tick that asks for the next page when there are two or more.
class PartnerAdsCarouselModel : public QObject {
    Q_OBJECT
public:
    using Recorder = std::function<void(const QString& adId, const QString& eventType)>;

    static constexpr int kTickMs = 9000;
    static constexpr int kPageAnimationMs = 350;

    PartnerAdsCarouselModel(core::RecordList<core::SupplierAd> adverts, Recorder record,
                            QObject* parent = nullptr);

    [[nodiscard]] const core::RecordList<core::SupplierAd>& adverts() const { return m_adverts; }
    [[nodiscard]] int currentIndex() const { return m_index; }
    [[nodiscard]] bool isTicking() const;

    // A page came into view (by the user or after a tick): records its impression.
    void pageShown(int index);
    // The page after the current one, the first after the last.
    [[nodiscard]] int nextIndex() const;
    // What the timer does: asks for the next page.
    void tick();
    // A new list from the state: the index stays inside it, the timer follows its size.
    void setAdverts(core::RecordList<core::SupplierAd> adverts);

signals:
    void pageRequested(int index);
    void advertsChanged();

private:
    void updateTimer();

    core::RecordList<core::SupplierAd> m_adverts;
    Recorder m_record;
    QTimer* m_timer;
    int m_index = 0;
};

}  // namespace korvina::services
