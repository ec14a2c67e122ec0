#include "app/shell/access_screens.h"
#include "app/shell/login_screen.h"
#include "app/shell/main_shell_screen.h"
#include "app/shell/main_shell_view_model.h"
#include "app/shell/root_view.h"
#include "app/shell/section_screens.h"
#include "app/shell/side_navigation.h"
#include "app/shell/update_banner.h"
#include "app/ui/error_banner.h"
#include "app/ui/section_page.h"

#include "tests/shell_ui/fakes.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace korvina::shell {
namespace {

void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Shows a widget and lets its layouts run, so clicks land inside laid-out children.
void showLaidOut(QWidget& widget) {
    widget.show();
    QCoreApplication::processEvents();
}

template <typename T>
T* child(QWidget* parent, const char* name) {
    auto* w = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

QAbstractButton* entryFor(QWidget* panel, SectionId sectionId) {
    for (auto* b : panel->findChildren<QAbstractButton*>())
        if (b->property("sectionId").value<SectionId>() == sectionId && b->isCheckable()) return b;
    return nullptr;
}

struct MainShellFixture : ::testing::Test {
    test::FakeShellState state;
    SectionScreens screens;
    int asked = 0;
    bool answer = false;
    // Counters of the section screens the factories made; they outlive the window, whose
    // last screen goes with it.
    int created = 0;
    int destroyed = 0;
    std::unique_ptr<MainShellScreen> window;

    void build() {
        window = std::make_unique<MainShellScreen>(state, screens, [this](const SignOutQuestion&) {
            ++asked;
            return answer;
        });
    }
};

TEST_F(MainShellFixture, switchesBetweenWideAndCompactLayoutAtThousandPixels) {
    state.signInWithCompany();
    build();
    window->resize(1000, 700);
    showLaidOut(*window);
    EXPECT_TRUE(window->isWideLayout());
    EXPECT_TRUE(child<QWidget>(window.get(), "sideNavigation")->isVisible());
    EXPECT_FALSE(child<QWidget>(window.get(), "bottomBar")->isVisible());
    EXPECT_FALSE(child<QWidget>(window.get(), "compactTopBar")->isVisible());

    window->resize(999, 700);
    EXPECT_FALSE(window->isWideLayout());
    EXPECT_FALSE(child<QWidget>(window.get(), "sideNavigation")->isVisible());
    EXPECT_TRUE(child<QWidget>(window.get(), "bottomBar")->isVisible());
    EXPECT_EQ(child<QLabel>(window.get(), "compactTitle")->text(), QStringLiteral("Start"));
}

// A sync changes the state many times; a press on the bottom bar in the meantime still counts.
TEST_F(MainShellFixture, bottomBarPressSurvivesStateChangesUntilRelease) {
    state.signInWithCompany();
    build();
    window->resize(600, 800);
    showLaidOut(*window);
    QPointer<QAbstractButton> orders;
    for (auto* b : child<QWidget>(window.get(), "bottomBar")->findChildren<QAbstractButton*>())
        if (b->accessibleName() == QStringLiteral("Zlecenia")) orders = b;
    ASSERT_FALSE(orders.isNull());
    QTest::mousePress(orders, Qt::LeftButton);
    state.isSyncing = true;
    state.notify();
    flushDeletes();
    ASSERT_FALSE(orders.isNull());
    QTest::mouseRelease(orders, Qt::LeftButton);
    EXPECT_EQ(window->viewModel().selectedSectionId(), SectionId::Orders);
    // A click on the highlighted item keeps it highlighted.
    flushDeletes();
    for (auto* b : child<QWidget>(window.get(), "bottomBar")->findChildren<QAbstractButton*>())
        if (b->accessibleName() == QStringLiteral("Zlecenia")) orders = b;
    ASSERT_FALSE(orders.isNull());
    QTest::mouseClick(orders, Qt::LeftButton);
    flushDeletes();
    for (auto* b : child<QWidget>(window.get(), "bottomBar")->findChildren<QAbstractButton*>()) {
        if (b->accessibleName() == QStringLiteral("Zlecenia")) {
            EXPECT_TRUE(b->isChecked());
        }
    }
}

TEST_F(MainShellFixture, drawerEntryClosesDrawerThenSelects) {
    state.signInWithCompany();
    build();
    window->resize(600, 800);
    showLaidOut(*window);
    QTest::mouseClick(child<QPushButton>(window.get(), "drawerButton"), Qt::LeftButton);
    ASSERT_TRUE(window->isDrawerOpen());
    auto* drawer = child<QWidget>(window.get(), "drawerNavigation");
    auto* customers = entryFor(drawer, SectionId::Customers);
    ASSERT_NE(customers, nullptr);
    QTest::mouseClick(customers, Qt::LeftButton);
    EXPECT_FALSE(window->isDrawerOpen());
    EXPECT_EQ(window->viewModel().selectedSectionId(), SectionId::Customers);
    EXPECT_EQ(child<QLabel>(window.get(), "compactTitle")->text(), QStringLiteral("Klienci"));
}

TEST_F(MainShellFixture, leftSectionScreensAreDisposedOnceEach) {
    state.signInWithCompany();
    for (SectionId id :
         {SectionId::Start, SectionId::Orders, SectionId::Customers, SectionId::Help})
        screens.setFactory(id, [this](const SectionContext&, QWidget* parent) {
            auto* w = new QWidget(parent);
            ++created;
            QObject::connect(w, &QObject::destroyed, [this] { ++destroyed; });
            return w;
        });
    build();
    window->resize(1200, 800);
    showLaidOut(*window);
    window->openNavigationSection(SectionId::Orders);
    window->openNavigationSection(SectionId::Customers);
    window->openNavigationSection(SectionId::Help);
    window->openNavigationSection(SectionId::Paints);  // not visible: nothing happens
    flushDeletes();
    EXPECT_EQ(created, 4);
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(window->currentSectionScreen()->property("sectionId").value<SectionId>(),
              SectionId::Help);
    window.reset();
    EXPECT_EQ(destroyed, 4);
}

TEST_F(MainShellFixture, everySideEntryOfAnOwnerCanBeScrolledIntoView) {
    state.signInWithCompany(test::ownerAccess());
    build();
    window->resize(1200, 800);
    showLaidOut(*window);
    auto* side = child<QWidget>(window.get(), "sideNavigation");
    auto* scroll = child<QScrollArea>(side, "sideNavigationScroll");
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    const QRect viewport = scroll->viewport()->rect();
    for (SectionId id : {SectionId::Help, SectionId::Account}) {
        QAbstractButton* entry = entryFor(side, id);
        ASSERT_NE(entry, nullptr) << static_cast<int>(id);
        const QRect shown(entry->mapTo(scroll->viewport(), QPoint(0, 0)), entry->size());
        EXPECT_TRUE(viewport.contains(shown)) << static_cast<int>(id);
    }
}

TEST_F(MainShellFixture, sectionWithoutScreenShowsItsFrameAndEmptyCard) {
    state.signInWithCompany();
    build();
    window->resize(1200, 800);
    showLaidOut(*window);
    ASSERT_TRUE(window->openNavigationSection(SectionId::Account));
    auto* screen = window->currentSectionScreen();
    EXPECT_TRUE(screen->property("pendingSection").toBool());
    EXPECT_EQ(child<QLabel>(screen, "sectionTitle")->text(),
              QStringLiteral("Konto i synchronizacja"));
    EXPECT_NE(child<QLabel>(screen, "emptyStateMessage"), nullptr);
}

// Every "Wyloguj": the side panel, the drawer of the compact layout and the no-access screen.
TEST(SignOutPathsTest, eachAsksAboutUnsentChangesKeepsThemOnCancelAndWaitsWhileBusy) {
    struct Path {
        const char* name;
        bool staffWithoutShop;
        int width;
        const char* panel;  // holding the button; nullptr: the screen itself
        const char* button;
    };
    const Path paths[] = {
        {"side panel", false, 1200, "sideNavigation", "sideSignOut"},
        {"drawer", false, 700, "drawerNavigation", "sideSignOut"},
        {"no access", true, 1200, nullptr, "noAccessSignOut"},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        test::FakeShellState state;
        state.session = true;
        state.staffAccount = path.staffWithoutShop;
        if (!path.staffWithoutShop) state.signInWithCompany();
        state.unsent = 2;
        test::FakeAccountActions actions;
        SectionScreens screens;
        QList<int> asked;
        bool answer = false;
        RootView root(state, actions, screens, nullptr, [&](const SignOutQuestion& q) {
            asked << q.unsentCount;
            return answer;
        });
        root.resize(path.width, 800);
        showLaidOut(root);
        QWidget* screen = root.currentScreen();
        const auto button = [&] {
            if (auto* main = qobject_cast<MainShellScreen*>(screen); main && path.width < 1000)
                main->openDrawer();
            QWidget* holder = path.panel ? child<QWidget>(screen, path.panel) : screen;
            return child<QPushButton>(holder, path.button);
        };
        QPushButton* signOut = button();
        ASSERT_NE(signOut, nullptr);
        ASSERT_TRUE(signOut->isVisible());

        QTest::mouseClick(signOut, Qt::LeftButton);
        EXPECT_EQ(asked, QList<int>{2});
        EXPECT_EQ(state.signOutCalls, 0);
        EXPECT_EQ(state.unsent, 2);
        EXPECT_TRUE(state.session);

        state.isBusy = true;
        state.notify();
        signOut = button();
        EXPECT_FALSE(signOut->isEnabled());
        QTest::mouseClick(signOut, Qt::LeftButton);
        EXPECT_EQ(asked.size(), 1);

        state.isBusy = false;
        state.notify();
        answer = true;
        signOut = button();
        ASSERT_TRUE(signOut->isEnabled());
        QTest::mouseClick(signOut, Qt::LeftButton);
        EXPECT_EQ(asked.size(), 2);
        EXPECT_EQ(state.signOutCalls, 1);
        EXPECT_NE(qobject_cast<LoginScreen*>(root.currentScreen()), nullptr);
        flushDeletes();
    }
}

TEST_F(MainShellFixture, errorBannerHasNoRetryWhileSyncing) {
    state.signInWithCompany();
    state.sync = QStringLiteral("Nie udało się zsynchronizować danych.");
    state.isSyncing = true;
    build();
    window->resize(1200, 800);
    showLaidOut(*window);
    auto* banner = child<ui::ErrorBanner>(window.get(), "errorBanner");
    EXPECT_TRUE(banner->isVisible());
    EXPECT_FALSE(child<QPushButton>(banner, "errorBannerRetry")->isVisible());
    EXPECT_TRUE(child<QWidget>(window.get(), "syncProgress")->isVisible());
    state.isSyncing = false;
    state.notify();
    auto* retry = child<QPushButton>(banner, "errorBannerRetry");
    ASSERT_TRUE(retry->isVisible());
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_EQ(state.syncCalls, 1);
    EXPECT_FALSE(child<QWidget>(window.get(), "syncProgress")->isVisible());
}

TEST_F(MainShellFixture, anUnreadableDataFileOffersRetryAndStartingAnewOnlyAfterTheQuestion) {
    state.signInWithCompany();
    state.dataFile = QStringLiteral("Nie można otworzyć pliku danych <b>/dane</b>.");
    state.dataFileHeld = true;
    build();
    window->resize(1200, 800);
    showLaidOut(*window);
    auto* banner = child<QWidget>(window.get(), "dataFileBanner");
    ASSERT_TRUE(banner->isVisible());
    auto* message = child<QLabel>(banner, "dataFileMessage");
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_EQ(message->text(), *state.dataFile);
    EXPECT_FALSE(child<QPushButton>(banner, "dataFileDismiss")->isVisible());

    QTest::mouseClick(child<QPushButton>(banner, "dataFileRetry"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(banner, "dataFileStartAnew"), Qt::LeftButton);
    EXPECT_EQ(state.dataFileCalls, QStringList{QStringLiteral("retry")});
    auto* question = child<QMessageBox>(window.get(), "startDataFileAnewQuestion");
    EXPECT_TRUE(question->text().contains(QStringLiteral("/dane/korvina.json")));
    QAbstractButton* cancel = nullptr;
    for (QAbstractButton* b : question->buttons())
        if (question->buttonRole(b) == QMessageBox::RejectRole) cancel = b;
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_EQ(state.dataFileCalls, QStringList{QStringLiteral("retry")});

    QTest::mouseClick(child<QPushButton>(banner, "dataFileStartAnew"), Qt::LeftButton);
    question = child<QMessageBox>(window.get(), "startDataFileAnewQuestion");
    for (QAbstractButton* b : question->buttons())
        if (question->buttonRole(b) == QMessageBox::AcceptRole) b->click();
    EXPECT_EQ(state.dataFileCalls, (QStringList{QStringLiteral("retry"), QStringLiteral("anew")}));
}

TEST_F(MainShellFixture, aDataFileReadInPartIsToldUntilClosed) {
    state.signInWithCompany();
    state.dataFile = QStringLiteral("Nie wszystkie dane z pliku dało się odczytać.");
    build();
    window->resize(1200, 800);
    showLaidOut(*window);
    auto* banner = child<QWidget>(window.get(), "dataFileBanner");
    ASSERT_TRUE(banner->isVisible());
    EXPECT_FALSE(child<QPushButton>(banner, "dataFileRetry")->isVisible());
    QTest::mouseClick(child<QPushButton>(banner, "dataFileDismiss"), Qt::LeftButton);
    EXPECT_FALSE(banner->isVisible());
}

TEST(LoginScreenTest, fieldsFilterTypingAndConsentsEnableTheButton) {
    test::FakeShellState state;
    test::FakeAccountActions actions;
    LoginScreen screen(state, actions);
    screen.resize(700, 900);
    showLaidOut(screen);
    auto* code = child<QLineEdit>(&screen, "employeeCode");
    QTest::keyClicks(code, QStringLiteral("ab-c d12"));
    EXPECT_EQ(code->text(), QStringLiteral("ABCD12"));
    QTest::keyClicks(code, QStringLiteral("3456789"));
    EXPECT_EQ(code->text(), QStringLiteral("ABCD123456"));
    auto* pin = child<QLineEdit>(&screen, "pin");
    QTest::keyClicks(pin, QStringLiteral("12a34567"));
    EXPECT_EQ(pin->text(), QStringLiteral("123456"));

    auto* primary = child<QPushButton>(&screen, "loginPrimary");
    EXPECT_EQ(primary->text(), QStringLiteral("Zaloguj jako pracownik"));
    EXPECT_TRUE(primary->isEnabled());
    QTest::mouseClick(child<QPushButton>(&screen, "loginToggle"), Qt::LeftButton);
    EXPECT_EQ(primary->text(), QStringLiteral("Aktywuj i dołącz"));
    EXPECT_FALSE(primary->isEnabled());
    EXPECT_TRUE(child<QLineEdit>(&screen, "fullName")->isVisible());
    child<QCheckBox>(&screen, "acceptTerms")->click();
    EXPECT_FALSE(primary->isEnabled());
    child<QCheckBox>(&screen, "acceptPrivacy")->click();
    EXPECT_TRUE(primary->isEnabled());

    QTest::mouseClick(child<QPushButton>(&screen, "ownerSegment"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>(&screen, "loginTitle")->text(),
              QStringLiteral("Logowanie właściciela"));
    EXPECT_TRUE(child<QLineEdit>(&screen, "email")->isVisible());
    EXPECT_FALSE(code->isVisible());
}

TEST(LoginScreenTest, busyStateDisablesEveryControl) {
    test::FakeShellState state;
    test::FakeAccountActions actions;
    LoginScreen screen(state, actions);
    showLaidOut(screen);
    state.isBusy = true;
    state.error = QStringLiteral("Nieprawidłowy e-mail lub hasło.");
    state.notify();
    auto* primary = child<QPushButton>(&screen, "loginPrimary");
    EXPECT_EQ(primary->text(), QStringLiteral("Proszę czekać…"));
    EXPECT_FALSE(primary->isEnabled());
    for (const char* name : {"loginToggle", "employeeSegment", "ownerSegment"})
        EXPECT_FALSE(child<QPushButton>(&screen, name)->isEnabled()) << name;
    for (auto* box : screen.findChildren<QCheckBox*>()) EXPECT_FALSE(box->isEnabled());
    EXPECT_EQ(child<QLabel>(&screen, "loginError")->text(), *state.error);
    QTest::mouseClick(primary, Qt::LeftButton);
    EXPECT_TRUE(actions.calls.isEmpty());
}

TEST(RootViewTest, followsTheStateAndDisposesTheScreenItLeaves) {
    test::FakeShellState state;
    test::FakeAccountActions actions;
    SectionScreens screens;
    RootView root(state, actions, screens, nullptr, [](const SignOutQuestion&) { return true; });
    root.resize(1200, 800);
    showLaidOut(root);
    EXPECT_NE(qobject_cast<LoginScreen*>(root.currentScreen()), nullptr);
    QPointer<QWidget> login = root.currentScreen();

    state.session = true;
    state.notify();
    EXPECT_NE(qobject_cast<CreateShopScreen*>(root.currentScreen()), nullptr);
    flushDeletes();
    EXPECT_TRUE(login.isNull());

    state.staffAccount = true;
    state.notify();
    ASSERT_NE(qobject_cast<NoShopAccessScreen*>(root.currentScreen()), nullptr);
    auto* signOut = child<QPushButton>(root.currentScreen(), "noAccessSignOut");
    state.isBusy = true;
    state.notify();
    EXPECT_FALSE(signOut->isEnabled());
    state.isBusy = false;
    state.notify();
    ASSERT_TRUE(signOut->isEnabled());

    state.company = QStringLiteral("c1");
    state.notify();
    EXPECT_NE(qobject_cast<MainShellScreen*>(root.currentScreen()), nullptr);

    // Signing out from the main window brings back the sign-in screen.
    QCoreApplication::processEvents();
    auto* side = child<QWidget>(root.currentScreen(), "sideNavigation");
    QTest::mouseClick(child<QPushButton>(side, "sideSignOut"), Qt::LeftButton);
    EXPECT_EQ(state.signOutCalls, 1);
    EXPECT_NE(qobject_cast<LoginScreen*>(root.currentScreen()), nullptr);
    flushDeletes();
}

// A section in a 1000-px window is 768 px wide; a list long enough to scroll must not drop it
// to the narrow form (and back again when the list gets shorter).
TEST(SectionPageTest, scrollingContentKeepsTheWideFormFromSevenHundredSixty) {
    auto* body = new QWidget;
    body->setMinimumHeight(2000);
    ui::SectionPage page(QStringLiteral("Zlecenia"), QString(), body);
    page.resize(768, 600);
    showLaidOut(page);
    ASSERT_TRUE(page.verticalScrollBar()->isVisible());
    EXPECT_TRUE(page.metrics().wide);
    page.resize(759, 600);
    EXPECT_FALSE(page.metrics().wide);
}

TEST(CreateShopScreenTest, buttonFollowsTheName) {
    test::FakeShellState state;
    test::FakeAccountActions actions;
    CreateShopScreen screen(state, actions);
    showLaidOut(screen);
    auto* button = child<QPushButton>(&screen, "createShopButton");
    EXPECT_FALSE(button->isEnabled());
    QTest::keyClicks(child<QLineEdit>(&screen, "shopName"), QStringLiteral("Lakiernia Nowak"));
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(actions.calls, QStringList{QStringLiteral("createCompany|Lakiernia Nowak")});
}

}  // namespace
}  // namespace korvina::shell

namespace korvina::shell {
namespace {

class FakeUpdateNotice : public UpdateNotice {
public:
    std::optional<QString> version;
    int checks = 0;
    std::optional<QString> availableVersion() const override { return version; }
    void checkForUpdate() override { ++checks; }
    void openUpdateDialog(QWidget*) override {}
    void remindLater() override {
        version.reset();
        Q_EMIT changed();
    }
};

TEST(UpdateBannerTest, barShowsAnAvailableReleaseUntilRemindedLater) {
    FakeUpdateNotice notice;
    UpdateBannerFrame frame(&notice);
    frame.setContent(new QLabel(QStringLiteral("ekran")));
    showLaidOut(frame);
    EXPECT_EQ(notice.checks, 1);
    EXPECT_FALSE(frame.barShown());
    notice.version = QStringLiteral("1.4.0");
    Q_EMIT notice.changed();
    ASSERT_TRUE(frame.barShown());
    QPushButton* later = nullptr;
    for (auto* b : frame.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Przypomnij później")) later = b;
    ASSERT_NE(later, nullptr);
    later->click();
    EXPECT_FALSE(frame.barShown());
}

}  // namespace
}  // namespace korvina::shell
