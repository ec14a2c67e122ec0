#include "app/core/startup.h"

#include "app/base/serial_task.h"
#include "app/core/app_state_task.h"
#include "app/core/backend/backend_client.h"
#include "app/core/data_file.h"
#include "app/core/sign_out.h"
#include "app/core/snapshot_file_writer.h"
#include "app/platform/clock.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace korvina::core {
namespace {

class FakeBackend final : public BackendLink {
public:
    [[nodiscard]] bool hasSession() const override { return session; }
    QCoro::Task<void> signOut() override {
        ++signOuts;
        session = false;
        co_return;
    }
    bool session = true;
    int signOuts = 0;
};

// Counts runs; each run stays open (syncing) until the test releases it.
class FakeSync final : public CompanySync {
public:
    QCoro::Task<void> syncCompanyFromBackend(AppState& state) override {
        ++runs;
        state.setSyncing(true);
        auto gate = std::make_shared<base::detail::ChainLink>();
        gates.push_back(gate);
        co_await base::detail::ChainLink::Awaiter{gate.get()};
        state.setSyncing(false);
    }
    void releaseAll() {
        auto open = std::move(gates);
        for (auto& g : open) g->finish();
    }
    int runs = 0;
    std::vector<std::shared_ptr<base::detail::ChainLink>> gates;
};

struct FakeChannel final : CompanyChannel {
    explicit FakeChannel(bool* removed) : removed(removed) {}
    ~FakeChannel() override { *removed = true; }
    bool* removed;
};

void processPostedEvents() {
    QCoreApplication::processEvents();
}

class StartupTest : public test::TempDirTest {
protected:
    test::FakePlatform m_platform;
    ManualClock& m_clock = *m_platform.clock;
    std::shared_ptr<FakeBackend> m_backend = std::make_shared<FakeBackend>();
    std::shared_ptr<FakeSync> m_sync = std::make_shared<FakeSync>();

    std::unique_ptr<AppState> makeState() {
        auto state =
            std::make_unique<AppState>(path(QStringLiteral("data.json")), m_clock, m_backend);
        state->setCompanySync(m_sync);
        return state;
    }
};

TEST_F(StartupTest, aSyncTickIsSkippedWhileAGuardedTaskRunsOrASyncIsRunning) {
    auto state = makeState();
    startPeriodicSync(*state);
    base::detail::ChainLink gate;
    auto task = runAppStateTask(
        *state, [&]() -> QCoro::Task<void> { co_await base::detail::ChainLink::Awaiter{&gate}; });
    m_clock.advance(20s);
    EXPECT_EQ(m_sync->runs, 0);
    gate.finish();
    test::waitFor(std::move(task));

    m_clock.advance(20s);
    EXPECT_EQ(m_sync->runs, 1);
    m_clock.advance(20s);  // the first sync still runs
    EXPECT_EQ(m_sync->runs, 1);
    m_sync->releaseAll();
    m_clock.advance(20s);
    EXPECT_EQ(m_sync->runs, 2);
    m_sync->releaseAll();

    m_backend->session = false;
    m_clock.advance(20s);
    EXPECT_EQ(m_sync->runs, 2);
}

TEST_F(StartupTest, restartingThePeriodicSyncKeepsOneTimer) {
    auto state = makeState();
    startPeriodicSync(*state);
    startPeriodicSync(*state);
    EXPECT_EQ(m_clock.activeTimerCount(), 1);
    state->dispose();
    EXPECT_EQ(m_clock.activeTimerCount(), 0);
}

TEST_F(StartupTest, aBurstOfChangesGivesOneNotificationCheckTwoSecondsAfterTheLast) {
    auto state = makeState();
    int checks = 0;
    NotificationCheckScheduler scheduler(m_clock, [&]() -> QCoro::Task<void> {
        ++checks;
        co_return;
    });
    scheduler.attach(*state);
    for (int i = 0; i < 5; ++i) {
        state->change([&](AppData& d) { d.sentNotificationKeys << QString::number(i); });
        m_clock.advance(1500ms);
    }
    EXPECT_EQ(checks, 0);
    m_clock.advance(500ms);
    EXPECT_EQ(checks, 1);
    m_clock.advance(10s);
    EXPECT_EQ(checks, 1);
}

TEST_F(StartupTest, automaticBackupRunsAtStartAndEverySixHoursFromStart) {
    auto state = makeState();
    int backups = 0;
    AutomaticBackupSchedule schedule(m_clock, *state, [&](AppState&) -> QCoro::Task<void> {
        ++backups;
        co_return;
    });
    EXPECT_EQ(backups, 1);
    m_clock.advance(6h - 1s);
    EXPECT_EQ(backups, 1);
    m_clock.advance(1s);
    EXPECT_EQ(backups, 2);
    m_clock.advance(12h);
    EXPECT_EQ(backups, 4);
}

TEST_F(StartupTest, anAutomaticBackupThatMeetsASyncRunsWhenTheSyncEnds) {
    auto state = makeState();
    state->setSyncing(true);
    int backups = 0;
    AutomaticBackupSchedule schedule(m_clock, *state, [&](AppState& s) -> QCoro::Task<void> {
        EXPECT_FALSE(s.isSyncing());
        ++backups;
        co_return;
    });
    EXPECT_EQ(backups, 0);
    m_clock.advance(1h);  // a slow first sync, well past the start-up bound
    state->beginGuardedTask();
    state->setSyncing(false);
    EXPECT_EQ(backups, 0);
    state->endGuardedTask();
    EXPECT_EQ(backups, 1);
    state->setSyncing(true);
    state->setSyncing(false);
    EXPECT_EQ(backups, 1);  // one backup per turn, not one per change
}

TEST_F(StartupTest, withoutASessionStartUpShowsTheCachedDataWithoutSyncing) {
    m_backend->session = false;
    StartupHooks hooks{{}, m_backend, m_sync, {}, {}, kFirstSyncBound};
    auto state = test::waitFor(buildAppState(m_platform.registry, hooks));
    EXPECT_EQ(m_sync->runs, 0);
    EXPECT_TRUE(state->dataFile().path().startsWith(m_platform.directories->applicationSupport()));
    EXPECT_FALSE(state->isSyncing());
}

TEST_F(StartupTest, withASessionStartUpWaitsForTheFirstSyncOnlyForAShortTime) {
    bool restored = false;
    StartupHooks hooks{{},
                       m_backend,
                       m_sync,
                       [&](AppState&) -> QCoro::Task<void> {
                           restored = true;
                           co_return;
                       },
                       {},
                       kFirstSyncBound};
    auto building = buildAppState(m_platform.registry, hooks);
    EXPECT_TRUE(restored);
    EXPECT_EQ(m_sync->runs, 1);
    m_clock.advance(kFirstSyncBound);
    auto state = test::waitFor(std::move(building));
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->isSyncing());  // goes on in the background
    m_sync->releaseAll();
    EXPECT_FALSE(state->isSyncing());
}

TEST_F(StartupTest, aQuickFirstSyncIsAwaited) {
    StartupHooks hooks{{}, m_backend, m_sync, {}, {}, kFirstSyncBound};
    auto building = buildAppState(m_platform.registry, hooks);
    m_sync->releaseAll();
    auto state = test::waitFor(std::move(building));
    EXPECT_FALSE(state->isSyncing());
    processPostedEvents();
}

TEST_F(StartupTest, authEventsRunTheHandlerThenNotifyUntilDisposed) {
    QNetworkAccessManager network;
    auto client = std::make_shared<backend::BackendClient>(
        backend::BackendConfig{QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("key")},
        network, m_clock);
    std::vector<backend::AuthEvent> seen;
    StartupHooks hooks;
    hooks.client = client;
    hooks.onAuthEvent = [&](AppState&,
                            const backend::AuthStateChange& change) -> QCoro::Task<void> {
        seen.push_back(change.event);
        co_return;
    };
    auto state = test::waitFor(buildAppState(m_platform.registry, hooks));
    EXPECT_EQ(state->backendClient(), client.get());
    EXPECT_FALSE(state->isSignedIn());
    QSignalSpy changed(state.get(), &AppState::changed);
    emit client->auth().authStateChanged({backend::AuthEvent::SignedOut, std::nullopt});
    EXPECT_EQ(seen, std::vector<backend::AuthEvent>{backend::AuthEvent::SignedOut});
    EXPECT_EQ(changed.count(), 1);
    state->dispose();
    emit client->auth().authStateChanged({backend::AuthEvent::SignedOut, std::nullopt});
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(StartupTest, signOutCountsUnsentChangesAndTheResetKeepsPreferences) {
    auto state = makeState();
    bool channelRemoved = false;
    state->setCompanyChannel(std::make_unique<FakeChannel>(&channelRemoved));
    state->change([](AppData& d) {
        d.login.savedLoginEmail = QStringLiteral("jan@x.pl");
        d.login.rememberLogin = false;
        d.company.companyId = QStringLiteral("c-1");
        d.member.memberRole = core::MemberRole::Owner;
        d.orders = {Order{}};
        d.pendingOperations = {json::object{{"id", "op1"}}, json::object{{"id", "op2"}}};
        d.rejectedOperations = {json::object{{"id", "op0"}}};  // refused: never reached it either
        d.login.legalAcceptedTermsVersion = QStringLiteral("v1");
    });
    // Selecting another company already dropped the old company's channel.
    EXPECT_TRUE(channelRemoved);
    channelRemoved = false;
    state->setCompanyChannel(std::make_unique<FakeChannel>(&channelRemoved));

    EXPECT_EQ(unsentChangeCount(*state), 3);
    state->setLastError(QStringLiteral("Nie udało się zapisać zlecenia."));
    state->setLastNotice(QStringLiteral("Zlecenie zostało zapisane."));

    test::waitFor(signOutAndResetAppState(*state));
    // The sign-in screen shows none of the previous user's messages.
    EXPECT_EQ(state->lastError(), std::nullopt);
    EXPECT_EQ(state->lastNotice(), std::nullopt);
    EXPECT_EQ(m_backend->signOuts, 1);
    EXPECT_TRUE(channelRemoved);
    const AppData& d = state->data();
    EXPECT_EQ(d.login.savedLoginEmail, QStringLiteral("jan@x.pl"));
    EXPECT_FALSE(d.login.rememberLogin);
    EXPECT_FALSE(d.company.companyId);
    EXPECT_EQ(d.member.memberRole, core::MemberRole::Worker);
    EXPECT_TRUE(d.orders.isEmpty());
    EXPECT_TRUE(d.pendingOperations.isEmpty());
    EXPECT_TRUE(d.login.legalAcceptedTermsVersion.isEmpty());
    EXPECT_EQ(unsentChangeCount(*state), 0);
    EXPECT_TRUE(QFile::exists(state->dataFile().path()));
}

}  // namespace
}  // namespace korvina::core
