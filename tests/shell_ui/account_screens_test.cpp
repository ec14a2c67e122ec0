#include "app/core/app_state.h"
#include "app/core/offline_operation.h"
#include "app/platform/clock.h"
#include "app/shell/access_editor.h"
#include "app/shell/account_deletion_dialog.h"
#include "app/shell/account_screen.h"
#include "app/shell/dashboard_screen.h"
#include "app/shell/employees_dialog.h"
#include "app/shell/employees_view_model.h"
#include "app/shell/shop_settings_dialog.h"
#include "app/shell/sms_template_dialog.h"
#include "app/ui/snack_bar.h"
#include "tests/shell_ui/fakes.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_dir.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace korvina::shell {
namespace {

constexpr int kWaitMs = 10000;

template <typename T>
T* child(QObject* parent, const char* name) {
    auto* w = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Waits until the snack shows something and returns it.
QString snackText(ui::SnackBar* snack) {
    (void)QTest::qWaitFor([snack] { return snack->isVisible() && !snack->text().isEmpty(); },
                          kWaitMs);
    return snack->isVisible() ? snack->text() : QString();
}

class AccountScreensTest : public korvina::test::TempDirTest {
protected:
    ManualClock clock;
    core::AppState state{path(QStringLiteral("korvina_data_v2.json")), clock};
    test::FakeShellState shell;
    QList<SectionId> opened;
    SectionContext context{shell, [this](SectionId id) {
                               opened.append(id);
                               return true;
                           }};

    void setRole(const char* role, bool team = false) {
        state.change([&](core::AppData& d) {
            d.company.companyId = QStringLiteral("c1");
            d.member.memberRole = core::memberRoleFromText(QString::fromLatin1(role));
            d.member.canManageEmployees = team;
        });
    }

    std::unique_ptr<AccountScreen> accountScreen() {
        AccountScreenHooks hooks;
        hooks.confirmSignOut = [](SignOutQuestion) -> QCoro::Task<bool> { co_return false; };
        auto screen = std::make_unique<AccountScreen>(context, state, hooks);
        screen->resize(1000, 900);
        screen->show();
        return screen;
    }
};

// Enter in a field of the form saves it; it neither opens the logo picker nor closes the form.
TEST_F(AccountScreensTest, enterInAShopSettingsFieldSaves) {
    korvina::test::FakeFileDialogs dialogs;
    ShopSettingsDialog dialog(state, &dialogs);
    dialog.show();
    QCoreApplication::processEvents();
    auto* name = child<QLineEdit>(&dialog, "shopName");
    name->setText(QStringLiteral("A"));
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(snackText(dialog.snackBar()),
              QStringLiteral("Nazwa lakierni powinna mieć co najmniej 2 znaki."));
    EXPECT_TRUE(dialogs.titles.isEmpty());
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(AccountScreensTest, shopSettingsRefusalsShowTheirMessageAndKeepTheDialogOpen) {
    const core::CompanySettings before = state.company();
    ShopSettingsDialog dialog(state, nullptr);
    dialog.show();
    EXPECT_EQ(child<QLineEdit>(&dialog, "shopVat")->text(), QStringLiteral("23"));
    EXPECT_EQ(child<QLineEdit>(&dialog, "shopPowder")->text(), QStringLiteral("0.25"));
    EXPECT_EQ(child<QLineEdit>(&dialog, "shopFuel")->text(), QStringLiteral("0.00"));

    struct Case {
        const char* field;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"shopName", "A", "Nazwa lakierni powinna mieć co najmniej 2 znaki."},
        {"shopVat", "100,5", "Stawka VAT powinna mieścić się w przedziale od 0 do 100 %."},
        {"shopPowder", "0",
         "Zużycie farby na 1 m² powinno być większe od 0 i nie większe niż "
         "10 kg/m²."},
        {"shopPowder", "10.01",
         "Zużycie farby na 1 m² powinno być większe od 0 i nie większe niż "
         "10 kg/m²."},
        {"shopFuel", "", "Podaj koszt paliwa / energii na 1 m² (liczba 0 lub większa)."},
        {"shopFuel", "-0,5", "Podaj koszt paliwa / energii na 1 m² (liczba 0 lub większa)."},
        {"shopTaxId", "526-025-02-75", "Podaj prawidłowy NIP lakierni."},
        // Everything valid (powder 10 is allowed, a tax number with dashes is read as digits):
        // without a shop the write itself fails and says so.
        {"shopTaxId", "526-025-02-74", "Brak połączenia z lakiernią."},
    };
    child<QLineEdit>(&dialog, "shopName")->setText(QStringLiteral("Lakiernia Nowak"));
    child<QLineEdit>(&dialog, "shopPowder")->setText(QStringLiteral("10"));
    for (const Case& c : cases) {
        const QString good = child<QLineEdit>(&dialog, c.field)->text();
        child<QLineEdit>(&dialog, c.field)->setText(QString::fromUtf8(c.typed));
        dialog.snackBar()->hide();
        QTest::mouseClick(child<QPushButton>(&dialog, "saveShopSettings"), Qt::LeftButton);
        EXPECT_EQ(snackText(dialog.snackBar()), QString::fromUtf8(c.message)) << c.typed;
        EXPECT_TRUE(dialog.isVisible()) << c.typed;
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        if (std::string_view(c.field) != "shopTaxId")
            child<QLineEdit>(&dialog, c.field)->setText(good);
    }
    EXPECT_EQ(state.company(), before);
    EXPECT_TRUE(child<QPushButton>(&dialog, "saveShopSettings")->isEnabled());
}

TEST_F(AccountScreensTest, accessEditorSwitchesFollowTheProfileAndOrderEditing) {
    AccessEditor editor{AccessEditorModel()};
    editor.show();
    QCheckBox* orders = editor.switchFor(AccessFlag::EditOrders);
    QCheckBox* own = editor.switchFor(AccessFlag::InternalProduction);
    const auto checked = [&editor] {
        int n = 0;
        for (const auto& s : accessSwitches()) n += editor.switchFor(s.flag)->isChecked();
        return n;
    };
    EXPECT_EQ(checked(), 2);
    EXPECT_EQ(child<QPushButton>(&editor, "accessConfirm")->text(),
              QStringLiteral("Utwórz zaproszenie"));

    Q_EMIT editor.profileBox()->activated(1);  // "Kierownik"
    EXPECT_EQ(checked(), 7);
    orders->click();
    EXPECT_FALSE(orders->isChecked());
    EXPECT_FALSE(own->isChecked());
    EXPECT_FALSE(own->isEnabled());
    own->click();
    EXPECT_FALSE(own->isChecked());
    orders->click();
    EXPECT_TRUE(own->isEnabled());
    EXPECT_FALSE(own->isChecked());

    Q_EMIT editor.profileBox()->activated(0);  // "Pracownik"
    EXPECT_EQ(checked(), 2);
    EXPECT_TRUE(orders->isChecked());
    EXPECT_TRUE(editor.switchFor(AccessFlag::Customers)->isChecked());
    EXPECT_EQ(editor.result().memberRole, core::MemberRole::Worker);
}

TEST_F(AccountScreensTest, accountButtonsFollowRoleRightsAndSwitches) {
    struct Case {
        const char* role;
        bool team;
        bool settings, invite, backup;
    };
    const Case cases[] = {{"worker", false, false, false, false},
                          {"manager", true, false, true, false},
                          {"owner", false, true, true, true}};
    for (const Case& c : cases) {
        setRole(c.role, c.team);
        auto screen = accountScreen();
        const auto visible = [&screen](AccountAction a) {
            return screen->actionButton(a)->isVisible();
        };
        EXPECT_EQ(visible(AccountAction::ShopSettings), c.settings) << c.role;
        EXPECT_EQ(visible(AccountAction::InviteEmployee), c.invite) << c.role;
        EXPECT_EQ(visible(AccountAction::ManageEmployees), c.invite) << c.role;
        EXPECT_EQ(visible(AccountAction::ExportBackup), c.backup) << c.role;
        EXPECT_EQ(visible(AccountAction::RestoreBackup), c.backup) << c.role;
        EXPECT_TRUE(visible(AccountAction::SmsTemplate));
        EXPECT_TRUE(visible(AccountAction::SignOut));
    }

    setRole("owner");
    auto screen = accountScreen();
    EXPECT_TRUE(screen->actionButton(AccountAction::TestNotification)->isEnabled());
    child<QCheckBox>(screen.get(), "notificationsSwitch")->click();
    (void)QTest::qWaitFor([this] { return !state.data().notificationsEnabled; }, kWaitMs);
    EXPECT_FALSE(state.data().notificationsEnabled);
    EXPECT_FALSE(screen->actionButton(AccountAction::TestNotification)->isEnabled());

    state.change([](core::AppData& d) {
        for (int i = 0; i < 3; ++i) d.pendingOperations.append(json::object{{"id", i}});
    });
    state.setSyncMessage(QStringLiteral("Brak połączenia z serwerem."));
    EXPECT_EQ(child<QLabel>(screen.get(), "syncStatus")->text(),
              QStringLiteral("Tryb offline • 3 zmiany oczekują na wysłanie."));

    EXPECT_FALSE(child<QCheckBox>(screen.get(), "consentSwitch")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(screen.get(), "acceptDocuments")->isVisible());
    state.change([](core::AppData& d) {
        d.login.legalAcceptedTermsVersion = QStringLiteral("1.3-2026-10-13");
        d.login.legalAcceptedPrivacyVersion = QStringLiteral("1.6-2026-10-19");
    });
    EXPECT_TRUE(child<QCheckBox>(screen.get(), "consentSwitch")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(screen.get(), "acceptDocuments")->isVisible());
}

// The refused changes are listed with what, when and why; a hostile name stays text. Each can be
// copied, tried again, or discarded after the question.
TEST_F(AccountScreensTest, refusedChangesAreListedAndCanBeTriedAgainOrDiscarded) {
    setRole("owner");
    const auto refused = [this](const char* name) {
        core::OfflineOperation op = core::newOfflineOperation(
            QStringLiteral("upsert"),
            json::object{{"table", "customers"},
                         {"data", json::object{{"id", name}, {"name", name}}}},
            clock.now(), QStringLiteral("u1"), QStringLiteral("c1"));
        return core::rejectedOperationJson(core::offlineOperationToJson(op),
                                           QStringLiteral("Brak uprawnień."), clock.now());
    };
    state.change([&](core::AppData& d) {
        d.rejectedOperations = {refused("<img src=x>"), refused("Nowak")};
    });
    auto screen = accountScreen();
    auto* show = child<QPushButton>(screen.get(), "showRejectedChanges");
    ASSERT_TRUE(show->isVisible());
    show->click();
    auto* dialog = child<QDialog>(screen.get(), "rejectedChangesDialog");
    ASSERT_TRUE(dialog->isVisible());
    QList<QFrame*> cards = dialog->findChildren<QFrame*>(QStringLiteral("rejectedChange"));
    ASSERT_EQ(cards.size(), 2);
    for (QLabel* label : cards[0]->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_NE(cards[0]->findChildren<QLabel*>().first()->text().indexOf(QStringLiteral("<img")),
              -1);

    child<QPushButton>(cards[0], "retryRejectedChange")->click();
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return state.data().pendingOperations.size() == 1; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return dialog->findChildren<QFrame*>(QStringLiteral("rejectedChange")).size() == 1;
        },
        kWaitMs));

    QFrame* left = dialog->findChildren<QFrame*>(QStringLiteral("rejectedChange")).first();
    child<QPushButton>(left, "discardRejectedChange")->click();
    auto* question = child<QMessageBox>(dialog, "discardRejectedChangeQuestion");
    EXPECT_TRUE(question->text().contains(QStringLiteral("Nowak")));
    for (QAbstractButton* b : question->buttons())
        if (question->buttonRole(b) == QMessageBox::AcceptRole) b->click();
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return state.data().rejectedOperations.isEmpty(); }, kWaitMs));
    EXPECT_EQ(state.data().pendingOperations.size(), 1);
}

TEST_F(AccountScreensTest, smsTemplateIsSavedOnlyWhenNotEmpty) {
    setRole("worker");
    auto screen = accountScreen();
    const auto edit = [&screen](const QString& text) {
        QTest::mouseClick(screen->actionButton(AccountAction::SmsTemplate), Qt::LeftButton);
        auto* dialog = screen->findChild<SmsTemplateDialog*>();
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return;
        EXPECT_EQ(dialog->text(), core::AppData{}.readySmsTemplate);
        dialog->editor()->setPlainText(text);
        QTest::mouseClick(child<QPushButton>(dialog, "smsTemplateSave"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    edit(QStringLiteral("   "));
    EXPECT_EQ(state.data().readySmsTemplate, core::kDefaultReadySmsTemplate);
    EXPECT_FALSE(screen->snackBar()->isVisible());

    const QString before = core::kDefaultReadySmsTemplate;
    edit(QStringLiteral("  Gotowe: {zlecenie}  "));
    EXPECT_EQ(snackText(screen->snackBar()), QStringLiteral("Szablon SMS został zapisany."));
    EXPECT_EQ(state.data().readySmsTemplate, QStringLiteral("Gotowe: {zlecenie}"));
}

// The field's name "Domyślna treść" is shown although the field is prefilled; the dialog is at
// most 620 wide and narrower when the screen is.
TEST(SmsTemplateDialogTest, namesItsFieldAndIsAtMost620Wide) {
    SmsTemplateDialog dialog(core::kDefaultReadySmsTemplate);
    dialog.show();
    auto* caption = child<QLabel>(&dialog, "smsTemplateCaption");
    EXPECT_TRUE(caption->isVisible());
    EXPECT_EQ(caption->text(), QStringLiteral("Domyślna treść"));
    EXPECT_LE(dialog.width(), 620);
    dialog.resize(900, dialog.height());
    EXPECT_LE(dialog.width(), 620);
    dialog.resize(420, dialog.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.width(), 420);
    EXPECT_LT(dialog.editor()->width(), 420);
}

TEST_F(AccountScreensTest, accountDeletionWhileSignedOutSaysToSignIn) {
    setRole("worker");
    auto screen = accountScreen();
    QTest::mouseClick(screen->actionButton(AccountAction::StartAccountDeletion), Qt::LeftButton);
    auto* dialog = screen->findChild<AccountDeletionDialog*>();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(child<QPushButton>(dialog, "accountDeletionStart"), Qt::LeftButton);
    EXPECT_EQ(snackText(screen->snackBar()), QStringLiteral("Zaloguj się, aby złożyć wniosek."));
    EXPECT_FALSE(state.isBusy());
}

TEST_F(AccountScreensTest, teamFlowsWithoutAConnectionSayWhatFailedAndOpenNoList) {
    setRole("owner");
    auto screen = accountScreen();
    QTest::mouseClick(screen->actionButton(AccountAction::InviteEmployee), Qt::LeftButton);
    auto* editor = screen->findChild<AccessEditor*>();
    ASSERT_NE(editor, nullptr);
    QTest::mouseClick(child<QPushButton>(editor, "accessConfirm"), Qt::LeftButton);
    EXPECT_EQ(snackText(screen->snackBar()), QStringLiteral("Nie udało się utworzyć zaproszenia."));
    EXPECT_EQ(screen->findChild<InviteCodeDialog*>(), nullptr);

    screen->snackBar()->hide();
    QTest::mouseClick(screen->actionButton(AccountAction::ManageEmployees), Qt::LeftButton);
    EXPECT_FALSE(snackText(screen->snackBar()).isEmpty());
    EXPECT_EQ(screen->findChild<EmployeesDialog*>(), nullptr);
}

TEST_F(AccountScreensTest, dashboardShowsTheChecklistToTheOwnerAndFitsTilesToTheWidth) {
    state.change([](core::AppData& d) { d.company.companyName = QStringLiteral("Nowak"); });
    setRole("manager", true);
    DashboardScreen dashboard(context, state, {});
    dashboard.resize(1000, 800);
    dashboard.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(dashboard.checklist()->isVisible());
    EXPECT_EQ(dashboard.findChildren<QWidget*>(QStringLiteral("statTile")).size(), 7);
    EXPECT_EQ(child<QLabel>(&dashboard, "sectionTitle")->text(),
              QStringLiteral("Dzień dobry, Nowak!"));
    EXPECT_TRUE(child<QLabel>(&dashboard, "noOrders")->isVisible());

    dashboard.resize(480, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(dashboard.tiles()->tilesPerRow(), 2);
    EXPECT_EQ(dashboard.findChildren<QWidget*>(QStringLiteral("statTile")).size(), 7);
    EXPECT_EQ(child<QLabel>(&dashboard, "sectionTitle")->text(), QStringLiteral("Dzień dobry!"));

    setRole("owner");
    QCoreApplication::processEvents();
    EXPECT_TRUE(dashboard.checklist()->isVisible());
    EXPECT_TRUE(dashboard.checklist()->isUnfolded());
    const auto open = dashboard.findChildren<QPushButton*>(QStringLiteral("setupStepOpen"));
    ASSERT_EQ(open.size(), 5);
    QTest::mouseClick(open[1], Qt::LeftButton);
    EXPECT_EQ(opened, QList<SectionId>{SectionId::Customers});
}

TEST_F(AccountScreensTest, dashboardShowsTheOwnersDailyReportToTheOwnerOnly) {
    setRole("manager", true);
    std::function<bool(SectionId)> switchSection;
    int built = 0;
    DashboardHooks hooks;
    hooks.ownerReport = [&](std::function<bool(SectionId)> openSection, QWidget* parent) {
        ++built;
        switchSection = std::move(openSection);
        auto* report = new QLabel(QStringLiteral("Raport"), parent);
        report->setObjectName(QStringLiteral("ownerReport"));
        return report;
    };
    DashboardScreen dashboard(context, state, hooks);
    dashboard.show();
    QCoreApplication::processEvents();
    QLabel* report = child<QLabel>(&dashboard, "ownerReport");
    EXPECT_FALSE(report->isVisible());
    setRole("owner");
    QCoreApplication::processEvents();
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(built, 1);  // refreshes show and hide the one card, never build another
    ASSERT_TRUE(switchSection);
    switchSection(SectionId::Orders);
    EXPECT_EQ(opened, QList<SectionId>{SectionId::Orders});
}

TEST_F(AccountScreensTest, dashboardListsTheFourNewestOrdersAsCards) {
    state.change([](core::AppData& d) {
        for (int i = 0; i < 6; ++i) {
            core::Order o;
            o.id = QString::number(i);
            d.orders.append(o);
        }
    });
    QStringList cards;
    std::function<void()> open;
    DashboardHooks hooks;
    hooks.orderCard = [&](const core::Order& order, std::function<void()> openOrders,
                          QWidget* parent) -> QWidget* {
        cards << order.id;
        open = std::move(openOrders);
        return new QLabel(order.id, parent);
    };
    DashboardScreen dashboard(context, state, hooks);
    EXPECT_EQ(cards, (QStringList{"0", "1", "2", "3"}));
    EXPECT_EQ(dashboard.findChild<QLabel*>(QStringLiteral("noOrders")), nullptr);
    ASSERT_TRUE(open);
    open();
    EXPECT_EQ(opened, QList<SectionId>{SectionId::Orders});
    state.change([](core::AppData& d) { d.sentNotificationKeys << QStringLiteral("k"); });
    EXPECT_EQ(cards.size(), 4) << "unchanged orders keep their cards";
    // What the cards show besides the orders: each change draws them anew.
    const std::function<void(core::AppData&)> changes[] = {
        [](core::AppData& d) { d.member.canViewPrices = !d.member.canViewPrices; },
        [](core::AppData& d) { d.customers.append(core::Customer{}); },
        [](core::AppData& d) { d.powders.append(core::Powder{}); },
        [](core::AppData& d) { d.company.powderKgPerM2 += 0.1; },
    };
    for (const auto& change : changes) {
        const qsizetype before = cards.size();
        state.change(change);
        EXPECT_EQ(cards.size(), before + 4);
    }
}

TEST(StatTileGridTest, tilesPerRowFollowTheGridWidth) {
    StatTileGrid grid;
    grid.setTiles(dashboardCounters({}, {}));
    for (const auto& [width, perRow] : {std::pair{1000, 4}, {480, 2}, {300, 1}, {700, 3}}) {
        grid.resize(width, 400);
        grid.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(grid.tilesPerRow(), perRow) << width;
    }
}

// Names come from other people's typing: a name that looks like markup is shown as it is.
TEST_F(AccountScreensTest, companyAndMemberNamesAreShownAsTextNotMarkup) {
    const QString hostile = QStringLiteral("<img src=x><a href=\"https://x\">Jan</a>");
    setRole("owner", true);
    state.change([&](core::AppData& d) { d.company.companyName = hostile; });
    auto screen = accountScreen();
    auto* title = child<QLabel>(screen.get(), "companyTitle");
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(title->text(), hostile);
    EXPECT_EQ(child<QLabel>(screen.get(), "companyDetails")->textFormat(), Qt::PlainText);

    EmployeesViewModel team(state);
    TeamMember m;
    m.userId = QStringLiteral("w2abcdefg");
    m.access.memberRole = core::MemberRole::Worker;
    m.access.memberDisplayName = hostile;
    team.setMembers({m});
    EmployeesDialog dialog(team);
    dialog.show();
    for (const char* name : {"memberTitle", "memberSubtitle"})
        EXPECT_EQ(child<QLabel>(&dialog, name)->textFormat(), Qt::PlainText) << name;
    EXPECT_TRUE(child<QLabel>(&dialog, "memberTitle")->text().contains(QStringLiteral("<img")));
}

TEST_F(AccountScreensTest, employeeRowsOfferOnlyTheAllowedActions) {
    EmployeesViewModel team(state);
    const auto member = [](const char* id, const char* role, const char* code) {
        TeamMember m;
        m.userId = QString::fromLatin1(id);
        m.access.memberRole = core::memberRoleFromText(QString::fromLatin1(role));
        m.staffLoginCode = QString::fromLatin1(code);
        return m;
    };
    team.setMembers({member("owner1", "owner", ""), member("w2abcdefg", "worker", "ABCDEFGH23")});
    EmployeesDialog dialog(team);
    dialog.show();
    const auto rows = dialog.findChildren<QFrame*>(QStringLiteral("memberRow"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0]->findChildren<QPushButton*>().isEmpty());
    EXPECT_EQ(rows[1]->findChildren<QPushButton*>().size(), 3);
    QTest::mouseClick(child<QPushButton>(rows[1], "copyLoginCode"), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ABCDEFGH23"));
    EXPECT_EQ(snackText(dialog.snackBar()), QStringLiteral("Skopiowano kod logowania pracownika."));

    team.setMembers({});
    Q_EMIT team.membersLoaded();
    EXPECT_EQ(child<QLabel>(&dialog, "noMembers")->text(),
              QStringLiteral("Brak pracowników do wyświetlenia."));
}

}  // namespace
}  // namespace korvina::shell
