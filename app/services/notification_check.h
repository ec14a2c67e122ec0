#pragma once

#include "app/base/json.h"
#include "app/base/polish_plural.h"
#include "app/base/serial_task.h"
#include "app/core/app_data.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace korvina {
class LocalNotifications;
class Timer;
}  // namespace korvina

namespace korvina::core {
class AppState;
class NotificationCheckScheduler;
}  // namespace korvina::core

namespace korvina::services {

inline constexpr int kMaxSentNotificationKeys = 500;
inline constexpr std::chrono::minutes kNotificationCheckInterval{5};
inline const QString kNotificationChannelDescription = QStringLiteral("Powiadomienia Korvina");

// One desktop notification the check would post; no body means nothing to post.
struct DesktopNotice {
    int id = 0;
    QString channelId;
    QString channelName;
    QString title;
    std::optional<QString> body;
    QString key;
    friend bool operator==(const DesktopNotice&, const DesktopNotice&) = default;
};

// "2026-1-5": the date part of the daily keys, without leading zeros.
[[nodiscard]] QString noticeDateKey(const QDate& day);
// The ids sorted and joined with ",".
[[nodiscard]] QString joinSortedIds(QStringList ids);
// The Polish count phrase (the program's one rule for counts).
using base::pluralForm;

// The overdue, due-soon, low-stock and ready notices for the cached lists, in that order.
// Days are compared as calendar days in local time, so a day of 23 or 25 hours changes nothing.
[[nodiscard]] QList<DesktopNotice> stateNotices(const core::AppData& data, const QDate& today);
// The platform messages, newest first; a row whose title or message is not text ends the list.
[[nodiscard]] QList<DesktopNotice> platformNotices(const json::array& rows);

// Adds `key` (a key already held keeps its place) and drops the oldest beyond 500.
void rememberNotificationKey(QStringList& keys, const QString& key);

// Reads the platform messages for the signed-in user; the state's selected company decides
// which shop-specific ones are asked for.
using PlatformMessagesFetch = std::function<QCoro::Task<json::array>(core::AppState&)>;
// The backend's `platform_notifications` rows for everyone and, with a company selected, for
// that company: newest first, at most 20. Signed out: none.
QCoro::Task<json::array> fetchPlatformNotifications(core::AppState& state);

// The desktop notifications of the run: started once, then checks after every burst of changes
// (2 s after the last one) and every 5 minutes. Checks run one after another, so a key is
// looked up only after the previous check has remembered what it showed.
class DesktopNotifications final : public QObject {
public:
    DesktopNotifications(core::AppState& state, LocalNotifications& system,
                         PlatformMessagesFetch fetch = fetchPlatformNotifications,
                         QObject* parent = nullptr);
    ~DesktopNotifications() override;

    // startDesktopNotifications; a failure is logged and nothing is checked during the run.
    QCoro::Task<void> start();
    // runNotificationCheck, queued behind a running check.
    QCoro::Task<void> runCheck();
    [[nodiscard]] bool started() const { return m_started; }

private:
    QCoro::Task<void> check();
    QCoro::Task<void> postOnce(DesktopNotice notice);

    core::AppState& m_state;
    LocalNotifications& m_system;
    PlatformMessagesFetch m_fetch;
    bool m_started = false;
    std::unique_ptr<core::NotificationCheckScheduler> m_scheduler;
    std::unique_ptr<Timer> m_periodic;
    base::SerialChain m_chain;
};

}  // namespace korvina::services
