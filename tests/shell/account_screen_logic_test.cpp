#include "app/shell/access_editor_model.h"
#include "app/shell/account_view_model.h"
#include "app/shell/dashboard_model.h"
#include "app/shell/employee_list.h"
#include "app/shell/navigation.h"
#include "app/shell/shop_settings_form.h"
#include "app/shell/team_operations.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace korvina::shell {
namespace {

core::MemberPermissions role(const char* name, bool team = false) {
    core::MemberPermissions m;
    m.memberRole = core::memberRoleFromText(QString::fromLatin1(name));
    m.canManageEmployees = team;
    return m;
}

core::Order order(core::OrderStatus status, double area, int quantity) {
    core::Order o;
    o.id = QString::number(qHash(area) ^ quantity);
    o.status = status;
    o.areaM2 = area;
    o.quantity = quantity;
    return o;
}

core::Powder powder(double kg, double minimum) {
    core::Powder p;
    p.quantityKg = kg;
    p.minimumKg = minimum;
    return p;
}

// A shop with every step done; the cases take one thing away.
core::AppData readyShop() {
    core::AppData d;
    d.company.companyName = QStringLiteral("Lakiernia Nowak");
    d.company.taxId = QStringLiteral("5260250274");
    d.company.address = QStringLiteral("ul. Polna 1, Łódź");
    d.company.phone = QStringLiteral("600100200");
    d.company.fuelCostPerM2 = 1.5;
    d.customers.append(core::Customer{});
    d.powders.append(core::Powder{});
    d.orders.append(core::Order{});
    return d;
}

TEST(SetupChecklist, eachStepOpensUntilItsDataIsThere) {
    struct Case {
        const char* what;
        void (*change)(core::AppData&);
        int openStep;  // -1: all done
    };
    const Case cases[] = {
        {"ready", [](core::AppData&) {}, -1},
        {"no phone, no e-mail",
         [](core::AppData& d) {
             d.company.phone.clear();
             d.company.email = QStringLiteral("  ");
         },
         0},
        {"e-mail instead of phone",
         [](core::AppData& d) {
             d.company.phone.clear();
             d.company.email = QStringLiteral("biuro@nowak.pl");
         },
         -1},
        {"blank name", [](core::AppData& d) { d.company.companyName = QStringLiteral(" "); }, 0},
        {"no tax number", [](core::AppData& d) { d.company.taxId.clear(); }, 0},
        {"no customers", [](core::AppData& d) { d.customers.clear(); }, 1},
        {"no powders", [](core::AppData& d) { d.powders.clear(); }, 2},
        {"fuel cost exactly 0", [](core::AppData& d) { d.company.fuelCostPerM2 = 0; }, 3},
        {"no orders", [](core::AppData& d) { d.orders.clear(); }, 4},
    };
    for (const Case& c : cases) {
        core::AppData d = readyShop();
        c.change(d);
        const QList<SetupStep> steps = setupSteps(d);
        ASSERT_EQ(steps.size(), 5);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(steps[i].done, i != c.openStep) << c.what << " " << i;
        const SetupChecklistSummary s = summarizeSetupSteps(steps);
        EXPECT_EQ(s.allDone, c.openStep < 0) << c.what;
        EXPECT_EQ(s.startsUnfolded, c.openStep >= 0) << c.what;
        EXPECT_EQ(s.heading, c.openStep < 0 ? QStringLiteral("Lakiernia gotowa do pracy")
                                            : QStringLiteral("Dokończ konfigurację lakierni"));
        EXPECT_EQ(s.progressLine, c.openStep < 0 ? QStringLiteral("5 z 5 kroków zakończonych")
                                                 : QStringLiteral("4 z 5 kroków zakończonych"));
    }
    const QList<SetupStep> steps = setupSteps(core::AppData{});
    const QList<SectionId> opens{SectionId::Account, SectionId::Customers, SectionId::Paints,
                                 SectionId::Account, SectionId::Orders};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(steps[i].sectionId, opens[i]);
    EXPECT_EQ(steps[0].title, QStringLiteral("Uzupełnij dane lakierni"));
    EXPECT_EQ(summarizeSetupSteps(steps).progressLine, QStringLiteral("0 z 5 kroków zakończonych"));
}

TEST(DashboardCounters, countOrdersByStageAndLowPowders) {
    const core::RecordList<core::Order> orders{
        order(core::OrderStatus::accepted, 2.25, 3), order(core::OrderStatus::accepted, 1.0, 1),
        order(core::OrderStatus::painted, 4.0, 2), order(core::OrderStatus::collected, 10.04, 5)};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const core::RecordList<core::Powder> powders{powder(5, 5), powder(4.9, 5), powder(6, 5),
                                                 powder(nan, 5), powder(1, nan)};
    const QList<StatTile> tiles = dashboardCounters(orders, powders);
    const QStringList values{"3", "1", "3.3 m²", "4 szt.", "14.0 m²", "7 szt.", "2"};
    const QStringList labels{"Aktywne zlecenia",          "Gotowe do odbioru",
                             "Do pomalowania • przyjęte", "Do pomalowania • sztuki",
                             "Pomalowane • łącznie",      "Pomalowane • sztuki",
                             "Niski stan farby"};
    ASSERT_EQ(tiles.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(tiles[i].value, values[i]) << i;
        EXPECT_EQ(tiles[i].label, labels[i]) << i;
    }
    const QList<StatTile> empty = dashboardCounters({}, {});
    EXPECT_EQ(empty[2].value, QStringLiteral("0.0 m²"));
    EXPECT_EQ(empty[3].value, QStringLiteral("0 szt."));
}

TEST(DashboardLayout, tilesPerRowAndGreetingFollowTheWidth) {
    const std::pair<int, int> rows[] = {{200, 1}, {339, 1}, {340, 2}, {480, 2},
                                        {499, 2}, {500, 2}, {690, 3}, {1000, 4}};
    for (const auto& [width, perRow] : rows) EXPECT_EQ(statTilesPerRow(width), perRow) << width;
    EXPECT_EQ(statTileWidth(1000, 4), (1000 - 36) / 4);
    EXPECT_EQ(statTileWidth(300, 1), 300);

    const auto name = std::optional<QString>(QStringLiteral(" Nowak "));
    EXPECT_EQ(dashboardGreeting(760, name), QStringLiteral("Dzień dobry, Nowak!"));
    EXPECT_EQ(dashboardGreeting(759, name), QStringLiteral("Dzień dobry!"));
    EXPECT_EQ(dashboardGreeting(1200, QStringLiteral("  ")), QStringLiteral("Dzień dobry!"));
    EXPECT_EQ(dashboardGreeting(1200, std::nullopt), QStringLiteral("Dzień dobry!"));

    EXPECT_TRUE(dashboardShowsOwnerCards(role("owner")));
    EXPECT_FALSE(dashboardShowsOwnerCards(role("manager", true)));
    EXPECT_FALSE(dashboardShowsOwnerCards(role("worker")));

    core::RecordList<core::Order> many;
    for (int i = 0; i < 6; ++i) many.append(order(core::OrderStatus::accepted, i, i));
    EXPECT_EQ(recentDashboardOrders(many), many.mid(0, 4));
}

QList<AccountAction> shown(const QList<AccountActionItem>& items) {
    QList<AccountAction> out;
    for (const auto& i : items) out.append(i.action);
    return out;
}

TEST(AccountActions, showByRoleAndRights) {
    using A = AccountAction;
    const QList<A> everyone{A::SyncNow,        A::TestNotification,     A::SmsTemplate,
                            A::HelpAndContact, A::StartAccountDeletion, A::SignOut};
    const QList<A> team{
        A::SyncNow,     A::TestNotification, A::InviteEmployee,       A::ManageEmployees,
        A::SmsTemplate, A::HelpAndContact,   A::StartAccountDeletion, A::SignOut};
    const QList<A> all{
        A::SyncNow,         A::TestNotification,     A::ShopSettings,  A::InviteEmployee,
        A::ManageEmployees, A::ExportBackup,         A::RestoreBackup, A::SmsTemplate,
        A::HelpAndContact,  A::StartAccountDeletion, A::SignOut};
    EXPECT_EQ(shown(accountActions(role("worker"), false, true)), everyone);
    EXPECT_EQ(shown(accountActions(role("manager"), false, true)), everyone);
    EXPECT_EQ(shown(accountActions(role("manager", true), false, true)), team);
    EXPECT_EQ(shown(accountActions(role("worker", true), false, true)), team);
    // The owner holds every right whatever the stored flag says.
    EXPECT_EQ(shown(accountActions(role("owner", false), false, true)), all);

    const QSet<A> offWhileBusy{A::SyncNow, A::ShopSettings, A::RestoreBackup, A::HelpAndContact,
                               A::StartAccountDeletion};
    for (const auto& item : accountActions(role("owner"), true, true))
        EXPECT_EQ(item.enabled, !offWhileBusy.contains(item.action)) << item.label.toStdString();
    for (const auto& item : accountActions(role("worker"), false, false))
        EXPECT_EQ(item.enabled, item.action != A::TestNotification) << item.label.toStdString();
}

TEST(AccountSyncStatus, picksTextAndIconInOrder) {
    const QDateTime at(QDate(2026, 3, 2), QTime(14, 5), QTimeZone::systemTimeZone());
    const std::optional<QString> err = QStringLiteral("Brak połączenia z serwerem.");
    struct Case {
        SyncFacts facts;
        SyncStatusIcon icon;
        QString text;
    };
    const Case cases[] = {
        {{true, 0, 0, err, at}, SyncStatusIcon::Error, QStringLiteral("Synchronizowanie danych…")},
        {{true, 2, 0, {}, {}}, SyncStatusIcon::Pending, QStringLiteral("Synchronizowanie danych…")},
        {{false, 3, 0, err, at},
         SyncStatusIcon::Pending,
         QStringLiteral("Tryb offline • 3 zmiany oczekują na wysłanie.")},
        {{false, 0, 0, err, at}, SyncStatusIcon::Error, *err},
        {{false, 0, 0, {}, {}},
         SyncStatusIcon::Done,
         QStringLiteral("Synchronizacja jest aktywna.")},
        {{false, 0, 0, {}, at},
         SyncStatusIcon::Done,
         QStringLiteral("Dane zsynchronizowane 14:05.")},
        {{false, 0, 0, {}, at.toUTC()},
         SyncStatusIcon::Done,
         QStringLiteral("Dane zsynchronizowane 14:05.")},
    };
    for (const Case& c : cases) {
        const SyncStatusLine line = syncStatusLine(c.facts);
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.icon, c.icon) << c.text.toStdString();
        EXPECT_FALSE(line.rejectedText.has_value());
    }
    EXPECT_EQ(syncStatusLine({false, 0, 2, {}, {}}).rejectedText,
              QStringLiteral("Zmiany odrzucone przez serwer: 2."));
}

TEST(AccountCard, companyLinesLeaveEmptyOnesOut) {
    core::CompanySettings c;
    EXPECT_EQ(accountCompanyTitle(c), QStringLiteral("Lakiernia"));
    EXPECT_EQ(accountCompanyDetails(c, QString()), QStringList());
    c.companyName = QStringLiteral("Nowak");
    c.address = QStringLiteral("ul. Polna 1");
    EXPECT_EQ(accountCompanyTitle(c), QStringLiteral("Nowak"));
    EXPECT_EQ(accountCompanyDetails(c, QStringLiteral("jan@nowak.pl")),
              (QStringList{QStringLiteral("ul. Polna 1"), QStringLiteral("jan@nowak.pl")}));
    c.taxId = QStringLiteral("5260250274");
    EXPECT_EQ(accountCompanyDetails(c, QString()).first(), QStringLiteral("NIP 5260250274"));
}

TEST(AccountLegalCard, consentWaitsForAnAcceptance) {
    core::LoginPreferences login;
    LegalCardState s = legalCardState(login, false);
    EXPECT_EQ(s.acceptanceLine, QStringLiteral("Dokumenty są zawsze dostępne do wglądu."));
    EXPECT_FALSE(s.consentEditable);
    EXPECT_TRUE(s.showsAcceptButton);
    EXPECT_TRUE(s.acceptEnabled);
    EXPECT_FALSE(legalCardState(login, true).acceptEnabled);

    login.legalAcceptedTermsVersion = QStringLiteral("1.3-2026-10-13");
    login.legalAcceptedPrivacyVersion = QStringLiteral("1.6-2026-10-19");
    login.productUpdatesConsent = true;
    s = legalCardState(login, false);
    EXPECT_EQ(s.acceptanceLine, QStringLiteral("Zaakceptowano regulamin 1.3-2026-10-13 i politykę "
                                               "1.6-2026-10-19."));
    EXPECT_TRUE(s.consentEditable);
    EXPECT_TRUE(s.consent);
    EXPECT_FALSE(s.showsAcceptButton);
}

TEST(AccessEditor, rolePresetsAndTheOwnProductionDependency) {
    AccessEditorModel m;
    EXPECT_EQ(m.title(), QStringLiteral("Dostęp nowego pracownika"));
    EXPECT_EQ(m.confirmLabel(), QStringLiteral("Utwórz zaproszenie"));
    const auto on = [&m] {
        QList<AccessFlag> flags;
        for (const auto& s : accessSwitches())
            if (m.flag(s.flag)) flags.append(s.flag);
        return flags;
    };
    const QList<AccessFlag> workerFlags{AccessFlag::EditOrders, AccessFlag::Customers};
    EXPECT_EQ(on(), workerFlags);
    m.setRole(core::MemberRole::Manager);
    EXPECT_EQ(on().size(), 7);
    EXPECT_EQ(m.result().memberRole, core::MemberRole::Manager);
    m.setRole(core::MemberRole::Worker);
    EXPECT_EQ(on(), workerFlags);

    m.setRole(core::MemberRole::Manager);
    m.setFlag(AccessFlag::EditOrders, false);
    EXPECT_FALSE(m.flag(AccessFlag::InternalProduction));
    EXPECT_FALSE(m.isFlagEnabled(AccessFlag::InternalProduction));
    m.setFlag(AccessFlag::InternalProduction, true);
    EXPECT_FALSE(m.result().canManageInternalProduction);
    m.setFlag(AccessFlag::EditOrders, true);
    EXPECT_TRUE(m.isFlagEnabled(AccessFlag::InternalProduction));
    EXPECT_FALSE(m.flag(AccessFlag::InternalProduction)) << "switching back on restores nothing";
    m.setRole(core::MemberRole::Owner);
    EXPECT_EQ(m.role(), core::MemberRole::Manager) << "the editor never hands out ownership";

    TeamMember member;
    member.userId = QStringLiteral("u2");
    member.access.memberRole = core::MemberRole::Worker;
    member.access.canViewStatistics = true;
    member.access.canEditOrders = false;
    member.access.canManageInternalProduction = true;
    const AccessEditorModel edit(member);
    EXPECT_EQ(edit.title(), QStringLiteral("Uprawnienia pracownika"));
    EXPECT_EQ(edit.confirmLabel(), QStringLiteral("Zapisz"));
    EXPECT_TRUE(edit.flag(AccessFlag::Statistics));
    EXPECT_FALSE(edit.flag(AccessFlag::InternalProduction));
}

TEST(EmployeeList, rowsByRoleNameAndOwnAccount) {
    const auto member = [](const char* id, const char* roleName, const char* name,
                           const char* code) {
        TeamMember m;
        m.userId = QString::fromLatin1(id);
        m.access.memberRole = core::memberRoleFromText(QString::fromLatin1(roleName));
        m.access.memberDisplayName = QString::fromUtf8(name);
        m.staffLoginCode = QString::fromLatin1(code);
        return m;
    };
    const QString me = QStringLiteral("me-123456789");
    struct Case {
        TeamMember m;
        QString title;
        QString subtitle;
        bool copy, change, remove;
    };
    const Case cases[] = {
        {member("o1", "owner", "Jan", ""), "Właściciel", "Właściciel • pełny dostęp", false, false,
         false},
        {member("me-123456789", "manager", "", ""), "Twoje konto", "Kierownik", false, true, false},
        {member("abcdef123", "worker", "", "ABCDEFGH23"), "Pracownik abcdef",
         "Pracownik\nKod logowania: ABCDEFGH23", true, true, true},
        {member("x9", "odd", "Anna Kowal", ""), "Anna Kowal", "Pracownik", false, true, true},
    };
    for (const Case& c : cases) {
        const MemberRow r = memberRow(c.m, me);
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(r.subtitle, c.subtitle);
        EXPECT_EQ(r.canCopyLoginCode, c.copy) << c.title.toStdString();
        EXPECT_EQ(r.canChangeAccess, c.change) << c.title.toStdString();
        EXPECT_EQ(r.canRemove, c.remove) << c.title.toStdString();
    }
}

TEST(ShopSettingsForm, prefillFormatsTheNumbers) {
    const ShopSettingsForm defaults = shopSettingsFormFrom(core::CompanySettings{});
    EXPECT_EQ(defaults.vatRate, QStringLiteral("23"));
    EXPECT_EQ(defaults.powderKgPerM2, QStringLiteral("0.25"));
    EXPECT_EQ(defaults.fuelCostPerM2, QStringLiteral("0.00"));
    EXPECT_EQ(defaults.currency, QStringLiteral("PLN"));
    EXPECT_EQ(defaults.fuelUnit, QStringLiteral("m³"));
    core::CompanySettings c;
    c.powderKgPerM2 = 1.0;
    c.fuelCostPerM2 = 1.255;
    c.vatRate = 8;
    EXPECT_EQ(shopSettingsFormFrom(c).powderKgPerM2, QStringLiteral("1"));
    EXPECT_EQ(shopSettingsFormFrom(c).vatRate, QStringLiteral("8"));
    c.powderKgPerM2 = 0.1234;
    EXPECT_EQ(shopSettingsFormFrom(c).powderKgPerM2, QStringLiteral("0.123"));
    EXPECT_EQ(optionsKeeping(weightUnitOptions(), QStringLiteral("t")).last(), QStringLiteral("t"));
    EXPECT_EQ(optionsKeeping(weightUnitOptions(), QStringLiteral("g")), weightUnitOptions());
}

TEST(ShopSettingsForm, openingAndSavingKeepsTheFuelCostAsStored) {
    struct Case {
        double stored;
        const char* shown;
    };
    const Case cases[] = {{0.0, "0.00"},    {1.5, "1.50"},    {1.25, "1.25"},
                          {0.125, "0.125"}, {1.255, "1.255"}, {0.3333, "0.3333"}};
    for (const Case& c : cases) {
        core::CompanySettings company;
        company.companyName = QStringLiteral("Lakiernia Nowak");
        company.fuelCostPerM2 = c.stored;
        const ShopSettingsForm form = shopSettingsFormFrom(company);
        EXPECT_EQ(form.fuelCostPerM2, QString::fromLatin1(c.shown)) << c.stored;
        const ShopSettingsCheck check = checkShopSettings(form);
        EXPECT_EQ(check.refusal, std::nullopt) << c.stored;
        EXPECT_EQ(check.values.fuelCostPerM2, c.stored);
    }
}

}  // namespace
}  // namespace korvina::shell
