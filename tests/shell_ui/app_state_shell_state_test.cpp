#include "app/shell/app_state_shell_state.h"

#include "app/core/app_state.h"
#include "app/core/workspace.h"
#include "app/platform/clock.h"
#include "app/shell/root_view_model.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvina::shell {
namespace {

class FakeBackend final : public core::BackendLink {
public:
    bool session = true;
    json::object metadata;
    int signOuts = 0;

    bool hasSession() const override { return session; }
    QCoro::Task<void> signOut() override {
        ++signOuts;
        session = false;
        co_return;
    }
    json::object sessionUserMetadata() const override { return metadata; }
};

class AppStateShellStateTest : public test::TempDirTest {
protected:
    ManualClock m_clock;
    std::shared_ptr<FakeBackend> m_backend = std::make_shared<FakeBackend>();
    core::AppState m_state{path(QStringLiteral("korvina_data_v2.json")), m_clock, m_backend};
    AppStateShellState m_shell{m_state};
};

TEST_F(AppStateShellStateTest, rootScreenFollowsSessionStaffFlagAndCompany) {
    EXPECT_EQ(chooseRootScreen(m_shell), RootScreen::CreateShop);
    m_backend->metadata["staff_account"] = true;
    EXPECT_EQ(chooseRootScreen(m_shell), RootScreen::NoShopAccess);
    QSignalSpy spy(&m_shell, &ShellState::changed);
    m_state.change([](core::AppData& d) {
        d.company.companyId = QStringLiteral("c1");
        d.company.companyName = QStringLiteral("Lakiernia Nowak");
        d.member.memberRole = core::MemberRole::Owner;
    });
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(chooseRootScreen(m_shell), RootScreen::Main);
    EXPECT_EQ(m_shell.companyName(), QStringLiteral("Lakiernia Nowak"));
    EXPECT_TRUE(m_shell.access().companySet);
    EXPECT_TRUE(m_shell.access().isOwner());
    m_backend->session = false;
    EXPECT_EQ(chooseRootScreen(m_shell), RootScreen::SignIn);
}

TEST_F(AppStateShellStateTest, aMemberReadsTheProductionCentreOnceTheBackendGrantsIt) {
    m_state.change([](core::AppData& d) {
        d.company.companyId = QStringLiteral("c1");
        d.member.memberRole = core::MemberRole::Worker;
    });
    EXPECT_FALSE(m_shell.access().canReadProductionWorkspace);
    m_state.productionWorkspace().edit([](core::WorkspaceData& d) { d.readable = true; });
    EXPECT_TRUE(m_shell.access().canReadProductionWorkspace);
}

TEST_F(AppStateShellStateTest, signOutAsksAboutQueuedChangesAndTheResetDropsThem) {
    EXPECT_FALSE(m_shell.signOutQuestion().has_value());
    m_state.change([](core::AppData& d) {
        d.company.companyId = QStringLiteral("c1");
        d.login.savedLoginEmail = QStringLiteral("anna@lakiernia.pl");
        d.pendingOperations = core::JsonRecordList{json::object{{"kind", "patch"}}};
    });
    const auto question = m_shell.signOutQuestion();
    ASSERT_TRUE(question.has_value());
    EXPECT_EQ(question->unsentCount, 1);
    test::waitFor(m_shell.signOut());
    EXPECT_EQ(m_backend->signOuts, 1);
    EXPECT_FALSE(m_shell.hasSession());
    EXPECT_FALSE(m_shell.companyId().has_value());
    EXPECT_FALSE(m_shell.signOutQuestion().has_value());
    EXPECT_EQ(m_shell.savedLoginEmail(), QStringLiteral("anna@lakiernia.pl"));
}

}  // namespace
}  // namespace korvina::shell
