#pragma once

#include "app/core/app_state.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

namespace korvina {
class Clock;
class PlatformRegistry;
class Timer;
}  // namespace korvina

namespace korvina::core {

namespace backend {
class AuthClient;
class BackendClient;
struct AuthStateChange;
}  // namespace backend

using AuthEventHandler =
    std::function<QCoro::Task<void>(AppState&, const backend::AuthStateChange&)>;

inline constexpr std::chrono::seconds kSyncInterval{20};
inline constexpr std::chrono::hours kAutomaticBackupInterval{6};
inline constexpr std::chrono::seconds kNotificationCheckDelay{2};
// The longest start-up waits for the first company sync before it shows the cached data;
// the sync goes on in the background.
inline constexpr std::chrono::seconds kFirstSyncBound{5};

// What start-up plugs into the state; every piece may be missing (then that step is skipped).
struct StartupHooks {
    // The backend client; the state keeps it and, unless `backend` is given, links to it.
    std::shared_ptr<backend::BackendClient> client;
    std::shared_ptr<BackendLink> backend;
    std::shared_ptr<CompanySync> companySync;
    // Restores the stored login session; never fails.
    std::function<QCoro::Task<void>(AppState&)> restoreLoginSession;
    // Runs for every event of the client's auth state (keeping the session in secure
    // storage); the state notifies after it.
    AuthEventHandler onAuthEvent;
    std::chrono::milliseconds firstSyncBound = kFirstSyncBound;
};

// Builds the one state of the run: data-file path (creating its folder; throws AppError when
// that fails), the state, the data file's contents, the login session, the auth
// subscription, the 20-second sync, and with a session the first company sync, awaited at
// most `firstSyncBound`.
QCoro::Task<std::unique_ptr<AppState>> buildAppState(const PlatformRegistry& platform,
                                                     StartupHooks hooks);

// Subscribes the state to the auth client's events and keeps the subscription in the state:
// each event runs `handler` (when given), then the state notifies. Failures of the handler
// go to the diagnostic log.
void subscribeToAuthChanges(AppState& state, backend::AuthClient& auth,
                            AuthEventHandler handler = {});

// Replaces the state's sync timer by a new 20-second one. A tick starts the company sync only
// when signed in, not syncing and no guarded task runs; otherwise it is skipped, not queued.
void startPeriodicSync(AppState& state);

// Waits for `task` at most `bound` on `clock`; the task goes on after that. Returns true
// when the task finished in time. A failure of the task is logged with `logPrefix`.
QCoro::Task<bool> awaitAtMost(QCoro::Task<void> task, Clock& clock, std::chrono::milliseconds bound,
                              QString logPrefix);

// The deferred notification check: every change of the state restarts one 2-second timer,
// so a burst of changes gives one check, 2 seconds after the last change.
class NotificationCheckScheduler final : public QObject {
public:
    using Check = std::function<QCoro::Task<void>()>;
    NotificationCheckScheduler(Clock& clock, Check check, QObject* parent = nullptr);
    ~NotificationCheckScheduler() override;

    // Listens to the state's change notifications.
    void attach(AppState& state);
    // Restarts the pending check (scheduleNotificationCheck).
    void schedule();

private:
    Check m_check;
    std::unique_ptr<Timer> m_timer;
};

// Runs the automatic backup now and then every 6 hours from start, for as long as it lives.
class AutomaticBackupSchedule final {
public:
    using Backup = std::function<QCoro::Task<void>(AppState&)>;
    AutomaticBackupSchedule(Clock& clock, AppState& state, Backup backup);
    ~AutomaticBackupSchedule();

private:
    void run();
    void runWhenQuiet();

    AppState& m_state;
    Backup m_backup;
    std::unique_ptr<Timer> m_timer;
    // A backup that found a sync or a task running waits for it, however long it takes.
    bool m_waiting = false;
    QMetaObject::Connection m_stateChanges;
};

}  // namespace korvina::core
