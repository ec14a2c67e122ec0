#include "app/core/startup.h"

#include <QLockFile>

#include "app/base/build_settings.h"
#include "app/base/serial_task.h"
#include "app/core/backend/backend_client.h"
#include "app/core/data_file.h"
#include "app/core/sync_backend.h"
#include "app/platform/clock.h"
#include "app/platform/platform_registry.h"
#include "app/platform/safe_launch.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace korvina::core {

namespace {

const QString kSyncError = QStringLiteral("Sync error: ");

QCoro::Task<void> finishThenOpen(QCoro::Task<void> task,
                                 std::shared_ptr<base::detail::ChainLink> gate,
                                 std::shared_ptr<bool> inTime) {
    QCoro::Task<void> running = std::move(task);
    co_await std::move(running);
    if (!gate->done) {
        *inTime = true;
        gate->finish();
    }
}

class ConnectionSubscription final : public AuthSubscription {
public:
    explicit ConnectionSubscription(QMetaObject::Connection connection)
        : m_connection(connection) {}
    ~ConnectionSubscription() override { QObject::disconnect(m_connection); }

private:
    QMetaObject::Connection m_connection;
};

QCoro::Task<void> handleAuthEvent(AppState* state, AuthEventHandler handler,
                                  backend::AuthStateChange change) {
    if (handler) {
        QCoro::Task<void> handling = handler(*state, change);
        co_await std::move(handling);
    }
    state->notify();
}

}  // namespace

void subscribeToAuthChanges(AppState& state, backend::AuthClient& auth, AuthEventHandler handler) {
    AppState* s = &state;
    const QMetaObject::Connection connection =
        QObject::connect(&auth, &backend::AuthClient::authStateChanged, &state,
                         [s, handler](const backend::AuthStateChange& change) {
                             launchDetached(handleAuthEvent(s, handler, change),
                                            QStringLiteral("Auth event error: "));
                         });
    state.setAuthSubscription(std::make_unique<ConnectionSubscription>(connection));
}

QCoro::Task<bool> awaitAtMost(QCoro::Task<void> task, Clock& clock, std::chrono::milliseconds bound,
                              QString logPrefix) {
    auto gate = std::make_shared<base::detail::ChainLink>();
    auto inTime = std::make_shared<bool>(false);
    std::unique_ptr<Timer> timer = clock.createTimer();
    std::weak_ptr<base::detail::ChainLink> weakGate = gate;
    // Opening the gate resumes this frame, which destroys the timer: never do that from
    // inside the timer's own callback.
    timer->setCallback([weakGate] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weakGate] {
                if (auto g = weakGate.lock(); g && !g->done) g->finish();
            },
            Qt::QueuedConnection);
    });
    timer->start(bound, false);
    launchDetached(finishThenOpen(std::move(task), gate, inTime), logPrefix,
                   [gate, inTime](std::exception_ptr) {
                       if (gate->done) return;
                       *inTime = true;
                       gate->finish();
                   });
    co_await base::detail::ChainLink::Awaiter{gate.get()};
    timer->stop();
    co_return *inTime;
}

QCoro::Task<std::unique_ptr<AppState>> buildAppState(const PlatformRegistry& platform,
                                                     StartupHooks hooks) {
    const QString path = dataFilePath(platform.directories(), base::buildSettings());
    std::unique_ptr<QLockFile> lock = lockDataFolder(path);
    Clock& clock = platform.clock();
    std::shared_ptr<BackendLink> link = hooks.backend;
    if (!link && hooks.client) link = makeBackendLink(*hooks.client);
    auto state = std::make_unique<AppState>(path, clock, std::move(link));
    state->keepDataFolderLock(std::move(lock));
    state->setBackendClient(hooks.client);
    if (hooks.client) state->setSyncBackend(makeSyncBackend(*hooks.client));
    state->setCompanySync(hooks.companySync);
    QCoro::Task<void> load = loadAppStateFromDataFile(*state);
    co_await std::move(load);
    if (hooks.restoreLoginSession) {
        QCoro::Task<void> restore = hooks.restoreLoginSession(*state);
        co_await std::move(restore);
    }
    if (hooks.client) subscribeToAuthChanges(*state, hooks.client->auth(), hooks.onAuthEvent);
    startPeriodicSync(*state);
    if (state->isSignedIn() && state->hasCompanySync()) {
        QCoro::Task<bool> first =
            awaitAtMost(state->syncCompany(), clock, hooks.firstSyncBound, kSyncError);
        co_await std::move(first);
    }
    co_return std::move(state);
}

void startPeriodicSync(AppState& state) {
    std::unique_ptr<Timer> timer = state.clock().createTimer();
    AppState* s = &state;
    timer->setCallback([s] {
        if (!s->isSignedIn() || s->isSyncing() || s->isBusy()) return;
        launchDetached(s->syncCompany(), kSyncError);
    });
    timer->start(kSyncInterval, true);
    state.setSyncTimer(std::move(timer));
}

NotificationCheckScheduler::NotificationCheckScheduler(Clock& clock, Check check, QObject* parent)
    : QObject(parent), m_check(std::move(check)), m_timer(clock.createTimer()) {
    m_timer->setCallback([this] {
        if (m_check) launchDetached(m_check(), QStringLiteral("Notification error: "));
    });
}

NotificationCheckScheduler::~NotificationCheckScheduler() = default;

void NotificationCheckScheduler::attach(AppState& state) {
    connect(&state, &AppState::changed, this, [this] { schedule(); });
}

void NotificationCheckScheduler::schedule() {
    m_timer->start(kNotificationCheckDelay, false);
}

AutomaticBackupSchedule::AutomaticBackupSchedule(Clock& clock, AppState& state, Backup backup)
    : m_state(state), m_backup(std::move(backup)), m_timer(clock.createTimer()) {
    m_timer->setCallback([this] { run(); });
    m_timer->start(kAutomaticBackupInterval, true);
    m_stateChanges = QObject::connect(&m_state, &AppState::changed, [this] {
        if (m_waiting) runWhenQuiet();
    });
    run();
}

AutomaticBackupSchedule::~AutomaticBackupSchedule() {
    QObject::disconnect(m_stateChanges);
}

void AutomaticBackupSchedule::run() {
    // The start-up run usually meets the first sync: skipping it would leave the shop without a
    // backup for six hours, so it waits for the sync to end instead.
    m_waiting = true;
    runWhenQuiet();
}

void AutomaticBackupSchedule::runWhenQuiet() {
    if (m_state.isSyncing() || m_state.isBusy()) return;
    m_waiting = false;
    if (m_backup) launchDetached(m_backup(m_state), QStringLiteral("Automatic backup error: "));
}

}  // namespace korvina::core
