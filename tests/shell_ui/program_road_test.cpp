// The program as a user meets it: the real start-up, state and root view against the running
// local backend, driven through its widgets. An owner signs up, creates a shop and works in
// the main window in both layouts; an employee activates the owner's code and signs in with
// the PIN. With KORVINA_SCREENSHOT_DIR set, the screens are saved there as PNG files.
#include "app/app_main.h"
#include "app/base/serial_task.h"
#include "app/core/app_state.h"
#include "app/core/app_state_task.h"
#include "app/core/backend/backend_client.h"
#include "app/core/snapshot_file_writer.h"
#include "app/platform/clock.h"
#include "app/shell/access_screens.h"
#include "app/shell/account_screen.h"
#include "app/shell/login_screen.h"
#include "app/shell/main_shell_screen.h"
#include "app/shell/main_shell_view_model.h"
#include "app/shell/navigation.h"
#include "app/shell/root_view.h"
#include "app/shell/team_operations.h"
#include "tests/support/fake_platform.h"
#include "tests/support/local_backend.h"
#include "tests/support/program_run.h"
#include "tests/support/wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace korvina {
namespace {

using shell::RootScreen;
using test::answerNextQuestion;
using test::child;
using test::click;
using test::ProgramRun;
using test::type;

constexpr int kWaitMs = test::kProgramWaitMs;

using ProgramRoadTest = test::ProgramTest;

TEST_F(ProgramRoadTest, ownerSignsUpCreatesAShopAndWorksInBothLayouts) {
    {
        ProgramRun first(backend.info());
        first.snap(QStringLiteral("sign-in-employee"));
        click(first.screen(), "ownerSegment");
        first.snap(QStringLiteral("sign-in-owner"));
    }
    auto run = ownerWithShop(QStringLiteral("Lakiernia Proszkowa Nowak"));
    auto* shell = run->mainShell();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(run->state().company().companyName, QStringLiteral("Lakiernia Proszkowa Nowak"));
    EXPECT_EQ(run->state().member().memberRole, core::MemberRole::Owner);

    // Wide: the side panel with every section of an owner, no bottom bar.
    EXPECT_TRUE(shell->isWideLayout());
    auto* side = child<QWidget>(shell, "sideNavigation");
    EXPECT_TRUE(side->isVisible());
    EXPECT_FALSE(child<QWidget>(shell, "bottomBar")->isVisible());
    EXPECT_TRUE(child<QLabel>(shell, "brandLine")
                    ->text()
                    .contains(QStringLiteral("Lakiernia Proszkowa Nowak")));
    EXPECT_EQ(shell->viewModel().visibleSections().size(), 14);
    run->snap(QStringLiteral("main-wide"));

    // Narrow: top bar and bottom bar; the drawer holds the same sections.
    run->resize(720, 900);
    EXPECT_FALSE(shell->isWideLayout());
    EXPECT_FALSE(side->isVisible());
    EXPECT_TRUE(child<QWidget>(shell, "compactTopBar")->isVisible());
    EXPECT_TRUE(child<QWidget>(shell, "bottomBar")->isVisible());
    run->snap(QStringLiteral("main-narrow"));
    click(shell, "drawerButton");
    EXPECT_TRUE(shell->isDrawerOpen());
    run->snap(QStringLiteral("main-narrow-drawer"));
    shell->closeDrawer();
    run->resize(1200, 800);
    EXPECT_TRUE(shell->isWideLayout());
}

// Suspends until `gate` opens.
QCoro::Task<void> waitAtGate(base::detail::ChainLink* gate) {
    co_await base::detail::ChainLink::Awaiter{gate};
}

TEST_F(ProgramRoadTest, signOutWithUnsentChangesAsksAndKeepsThemOnCancel) {
    auto run = ownerWithShop(QStringLiteral("Lakiernia Kowalski"));
    auto* shell = run->mainShell();
    ASSERT_NE(shell, nullptr);
    run->state().change([](core::AppData& d) {
        d.pendingOperations =
            core::JsonRecordList{json::object{{"kind", "patch"}}, json::object{{"kind", "patch"}}};
    });
    auto* side = child<QPushButton>(child<QWidget>(shell, "sideNavigation"), "sideSignOut");
    ASSERT_TRUE(shell->openNavigationSection(shell::SectionId::Account));
    QCoreApplication::processEvents();
    auto* account = qobject_cast<shell::AccountScreen*>(shell->currentSectionScreen());
    ASSERT_NE(account, nullptr);
    QPushButton* fromAccount = account->actionButton(shell::AccountAction::SignOut);
    ASSERT_NE(fromAccount, nullptr);

    // While a guarded task runs, neither "Wyloguj" can be pressed.
    base::detail::ChainLink gate;
    auto task = core::runAppStateTask(run->state(), [&gate] { return waitAtGate(&gate); });
    EXPECT_FALSE(side->isEnabled());
    EXPECT_FALSE(fromAccount->isEnabled());
    gate.finish();
    EXPECT_EQ(test::waitFor(std::move(task)), std::nullopt);
    EXPECT_TRUE(side->isEnabled());
    EXPECT_TRUE(fromAccount->isEnabled());

    // Both ask with the count; cancelling keeps the session and the queue.
    for (QPushButton* signOut : {fromAccount, side}) {
        QString asked;
        answerNextQuestion(QStringLiteral("Anuluj"), &asked);
        QTest::mouseClick(signOut, Qt::LeftButton);
        // The question is opened, not run in a loop of its own: the answer comes from the
        // program's loop.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, kWaitMs));
        QCoreApplication::processEvents();
        EXPECT_TRUE(asked.contains(QStringLiteral("na serwer: 2."))) << asked.toStdString();
        EXPECT_EQ(run->root->screen(), RootScreen::Main);
        EXPECT_EQ(run->state().data().pendingOperations.size(), 2U);
        EXPECT_TRUE(run->state().isSignedIn());
    }

    QString asked;
    answerNextQuestion(QStringLiteral("Wyloguj mimo to"), &asked);
    QTest::mouseClick(side, Qt::LeftButton);
    EXPECT_TRUE(run->reaches(RootScreen::SignIn));
    // The backend's sign-out comes first, then the reset drops the queue.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return run->state().data().pendingOperations.empty(); }, kWaitMs));
}

TEST_F(ProgramRoadTest, employeeActivatesTheOwnersCodeAndSignsInWithThePin) {
    auto owner = ownerWithShop(QStringLiteral("Lakiernia Wiśniewski"));
    core::MemberPermissions access;
    access.canEditOrders = true;
    const QString code = test::waitFor(shell::createEmployeeInvite(owner->state(), access));
    ASSERT_EQ(code.size(), 10);

    ProgramRun staff(backend.info());
    QWidget* login = staff.screen();
    EXPECT_EQ(child<QLabel>(login, "loginTitle")->text(), QStringLiteral("Logowanie pracownika"));
    click(login, "loginToggle");
    EXPECT_EQ(child<QLabel>(login, "loginTitle")->text(), QStringLiteral("Aktywuj kod pracownika"));
    type(login, "employeeCode", code.toLower());
    type(login, "fullName", QStringLiteral("jan kowalski"));
    type(login, "pin", QStringLiteral("246810"));
    EXPECT_EQ(child<QLineEdit>(login, "employeeCode")->text(), code);
    EXPECT_EQ(child<QLineEdit>(login, "fullName")->text(), QStringLiteral("Jan Kowalski"));
    click(login, "acceptTerms");
    click(login, "acceptPrivacy");
    staff.snap(QStringLiteral("activation"));
    click(login, "loginPrimary");
    ASSERT_TRUE(staff.reaches(RootScreen::Main))
        << staff.state().lastError().value_or(QString()).toStdString();
    ASSERT_TRUE(staff.idle());
    EXPECT_EQ(staff.state().company().companyId, owner->state().company().companyId);
    EXPECT_EQ(staff.state().member().memberRole, core::MemberRole::Worker);
    EXPECT_LT(staff.mainShell()->viewModel().visibleSections().size(), 14);

    // Nothing waits: the sign-out asks nothing.
    click(child<QWidget>(staff.screen(), "sideNavigation"), "sideSignOut");
    ASSERT_TRUE(staff.reaches(RootScreen::SignIn));
    ASSERT_TRUE(staff.idle());

    login = staff.screen();
    EXPECT_EQ(child<QLabel>(login, "loginTitle")->text(), QStringLiteral("Logowanie pracownika"));
    type(login, "employeeCode", code);
    type(login, "pin", QStringLiteral("246810"));
    click(login, "loginPrimary");
    ASSERT_TRUE(staff.reaches(RootScreen::Main))
        << staff.state().lastError().value_or(QString()).toStdString();
    EXPECT_TRUE(staff.idle());
    EXPECT_EQ(staff.state().member().memberRole, core::MemberRole::Worker);
    staff.resize(720, 900);
    EXPECT_FALSE(staff.mainShell()->isWideLayout());
    staff.snap(QStringLiteral("employee-narrow"));
}

TEST_F(ProgramRoadTest, wrongPinIsRefusedInPolishAndTheFormStays) {
    auto owner = ownerWithShop(QStringLiteral("Lakiernia Zielińska"));
    const QString code = test::waitFor(shell::createEmployeeInvite(owner->state(), {}));
    ProgramRun staff(backend.info());
    QWidget* login = staff.screen();
    type(login, "employeeCode", code);
    type(login, "pin", QStringLiteral("111111"));
    click(login, "loginPrimary");
    ASSERT_TRUE(QTest::qWaitFor([&] { return staff.state().lastError().has_value(); }, kWaitMs));
    ASSERT_TRUE(staff.idle());
    EXPECT_EQ(staff.root->screen(), RootScreen::SignIn);
    auto* error = child<QLabel>(staff.screen(), "loginError");
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), QStringLiteral("Nieprawidłowe dane logowania. Sprawdź e-mail i "
                                            "hasło albo kod pracownika i PIN."));
    staff.snap(QStringLiteral("sign-in-refused"));
}

// Folders whose application-support folder cannot be made: a plain file stands in its way.
class BlockedSupportFolder final : public StandardDirectories {
public:
    BlockedSupportFolder() {
        QFile file(m_root.filePath(QStringLiteral("support")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }
    [[nodiscard]] QString documents() const override { return m_root.path(); }
    [[nodiscard]] QString applicationSupport() const override {
        return m_root.filePath(QStringLiteral("support/Korvina"));
    }
    [[nodiscard]] QString temporary() const override { return m_root.path(); }

private:
    QTemporaryDir m_root;
};

TEST(ProgramStartUp, aStartUpThatCannotGoOnSaysWhyInPolishBeforeTheProgramEnds) {
    test::FakePlatform platform;
    platform.registry.registerDirectories(std::make_shared<BlockedSupportFolder>());
    QString shown;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        shown = box->text();
        box->accept();
    });
    reader.start(10);
    // The program's own loop: start-up fails in it, and the program ends from it.
    QTimer::singleShot(kWaitMs, [] { QCoreApplication::exit(2); });
    appMain(platform.registry);
    EXPECT_EQ(QCoreApplication::exec(), 1);
    EXPECT_EQ(shown, QStringLiteral("Nie udało się otworzyć katalogu danych aplikacji."));
}

}  // namespace
}  // namespace korvina
