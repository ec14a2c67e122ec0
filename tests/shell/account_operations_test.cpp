#include "app/shell/account_operations.h"

#include "app/core/app_state.h"
#include "app/core/data_file.h"
#include "app/core/tax_number.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/shell/account_settings.h"
#include "app/shell/team_operations.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

#include <QFile>

#include <gtest/gtest.h>

namespace korvina::shell {
namespace {

// A state without a backend: every check here must answer before anything is sent.
class OfflineAccountTest : public test::TempDirTest {
protected:
    ManualClock m_clock;
    core::AppState m_state{path(QStringLiteral("korvina_data_v2.json")), m_clock};
    AccountOperations m_ops{m_state, {QStringLiteral("TestPrefix"), {}}};
};

TEST_F(OfflineAccountTest, staffPinSignInChecksCodeAndPinWithoutAGuardedTask) {
    struct Case {
        const char* code;
        const char* pin;
        const char* message;
    };
    const Case cases[] = {
        {"abcd-efgh-1", "123456", "Kod pracownika powinien mieć 10 znaków."},
        {"ABCDEFGH2", "123456", "Kod pracownika powinien mieć 10 znaków."},
        {"abcd efgh 23", "12345", "PIN powinien mieć dokładnie 6 cyfr."},
        {"ABCDEFGH23", "1234567", "PIN powinien mieć dokładnie 6 cyfr."},
    };
    for (const Case& c : cases) {
        m_state.setLastNotice(QStringLiteral("wcześniejsza informacja"));
        const auto message = test::waitFor(
            m_ops.signInStaffWithPin(QString::fromUtf8(c.code), QString::fromUtf8(c.pin), true));
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.code << " " << c.pin;
        EXPECT_EQ(m_state.lastError(), message);
        EXPECT_TRUE(m_state.lastNotice().has_value()) << "a refused check keeps the notice";
        EXPECT_FALSE(m_state.isBusy());
    }
}

TEST_F(OfflineAccountTest, activationChecksEachFieldInOrderBeforeTheBackend) {
    struct Case {
        bool privacy, terms;
        const char* code;
        const char* name;
        const char* pin;
        const char* message;
    };
    const Case cases[] = {
        {true, true, "ABCDEFGH1O", "Jan Nowak", "123456",
         "Kod pracownika powinien mieć 10 znaków."},
        {false, false, "abcdefgh23", " J ", "12", "Podaj imię i nazwisko pracownika."},
        {false, true, "abcdefgh23", "Jan", "12345", "PIN powinien mieć dokładnie 6 cyfr."},
        {true, false, "abcdefgh23", "Jan", " 123456 ",
         "Zaakceptuj regulamin i politykę prywatności."},
        // Everything right: only the missing backend stops it.
        {true, true, "abcdefgh23", "Jan", "123456",
         "Brak połączenia z serwerem. Sprawdź internet i spróbuj ponownie."},
    };
    for (const Case& c : cases) {
        const auto message = test::waitFor(
            m_ops.activateStaffAccount(c.privacy, c.terms, QString::fromUtf8(c.code),
                                       QString::fromUtf8(c.name), QString::fromUtf8(c.pin)));
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.code << " " << c.name;
        EXPECT_EQ(m_state.lastError(), message);
    }
    EXPECT_FALSE(m_state.isBusy());
}

TEST_F(OfflineAccountTest, signUpNeedsBothAcceptances) {
    for (const auto& [privacy, terms] : {std::pair{true, false}, std::pair{false, true}}) {
        EXPECT_EQ(test::waitFor(m_ops.signUpOwner(QStringLiteral("a@b.pl"), QStringLiteral("x"),
                                                  privacy, terms, false)),
                  QStringLiteral("Zaakceptuj regulamin i politykę prywatności."));
    }
}

TEST_F(OfflineAccountTest, failedStaffSignInNeverSavesTheStaffIdentity) {
    m_state.change([](core::AppData& d) { d.login.savedLoginEmail = QStringLiteral("o@b.pl"); });
    EXPECT_TRUE(test::waitFor(m_ops.signInStaffWithPin(QStringLiteral("abcdefgh23"),
                                                       QStringLiteral("123456"), true))
                    .has_value());
    EXPECT_TRUE(m_state.data().login.savedLoginEmail.isEmpty());
    EXPECT_TRUE(m_state.data().login.rememberLogin);

    EXPECT_TRUE(
        test::waitFor(m_ops.signInAccount(QStringLiteral(" o@b.pl "), QStringLiteral("x"), true))
            .has_value());
    EXPECT_EQ(m_state.data().login.savedLoginEmail, QStringLiteral("o@b.pl"));
    EXPECT_TRUE(
        test::waitFor(m_ops.signInAccount(QStringLiteral("o@b.pl"), QStringLiteral("x"), false))
            .has_value());
    EXPECT_TRUE(m_state.data().login.savedLoginEmail.isEmpty());
    EXPECT_FALSE(m_state.data().login.rememberLogin);
}

TEST(PendingConsents, belongOnlyToTheAccountTheyWereGivenFor) {
    core::LoginPreferences login;
    login.pendingTermsAcceptance = true;
    login.pendingPrivacyAcceptance = true;
    login.pendingAcceptanceEmail = QStringLiteral("jan@lakiernia.pl");
    struct Case {
        const char* email;
        bool staff;
        bool belongs;
    };
    const Case cases[] = {{"jan@lakiernia.pl", false, true},
                          {" Jan@Lakiernia.PL ", false, true},
                          {"ewa@lakiernia.pl", false, false},
                          {"jan@lakiernia.pl", true, false},
                          {"", false, false}};
    for (const Case& c : cases)
        EXPECT_EQ(pendingConsentsBelongTo(login, QString::fromUtf8(c.email), c.staff), c.belongs)
            << c.email;
    login.pendingPrivacyAcceptance = false;
    EXPECT_FALSE(pendingConsentsBelongTo(login, QStringLiteral("jan@lakiernia.pl"), false));
    login.pendingPrivacyAcceptance = true;
    login.pendingAcceptanceEmail.clear();
    EXPECT_FALSE(pendingConsentsBelongTo(login, QString(), false));
}

TEST(PolishNip, checksDigitsAndChecksum) {
    EXPECT_TRUE(core::isValidPolishNip(QStringLiteral("526-025-02-74")));
    EXPECT_TRUE(core::isValidPolishNip(QStringLiteral(" 5260250274 ")));
    for (const char* bad : {"5260250275", "526025027", "52602502741", "", "abcdefghij"})
        EXPECT_FALSE(core::isValidPolishNip(QString::fromUtf8(bad))) << bad;
    EXPECT_EQ(core::digitsOnly(QStringLiteral("526-025 02-74")), QStringLiteral("5260250274"));
}

ShopSettingsForm validForm() {
    ShopSettingsForm f;
    f.name = QStringLiteral("  Lakiernia Nowak ");
    f.taxId = QStringLiteral("526-025-02-74");
    f.vatRate = QStringLiteral("23");
    f.powderKgPerM2 = QStringLiteral("0,25");
    f.fuelCostPerM2 = QStringLiteral("1.5");
    return f;
}

TEST(ShopSettings, refusalsSayWhyAndValuesAreReadAsTyped) {
    struct Case {
        const char* what;
        void (*edit)(ShopSettingsForm&);
        const char* refusal;  // nullptr: accepted
    };
    const Case cases[] = {
        {"valid", [](ShopSettingsForm&) {}, nullptr},
        {"empty VAT is 23", [](ShopSettingsForm& f) { f.vatRate.clear(); }, nullptr},
        {"powder exactly 10", [](ShopSettingsForm& f) { f.powderKgPerM2 = "10"; }, nullptr},
        {"empty tax number", [](ShopSettingsForm& f) { f.taxId = " "; }, nullptr},
        {"short name", [](ShopSettingsForm& f) { f.name = " A "; },
         "Nazwa lakierni powinna mieć co najmniej 2 znaki."},
        {"negative VAT", [](ShopSettingsForm& f) { f.vatRate = "-1"; },
         "Stawka VAT powinna mieścić się w przedziale od 0 do 100 %."},
        {"VAT over 100", [](ShopSettingsForm& f) { f.vatRate = "100,5"; },
         "Stawka VAT powinna mieścić się w przedziale od 0 do 100 %."},
        {"powder 10.01", [](ShopSettingsForm& f) { f.powderKgPerM2 = "10.01"; },
         "Zużycie farby na 1 m² powinno być większe od 0 i nie większe niż 10 kg/m²."},
        {"powder 0", [](ShopSettingsForm& f) { f.powderKgPerM2 = "0"; },
         "Zużycie farby na 1 m² powinno być większe od 0 i nie większe niż 10 kg/m²."},
        {"empty fuel", [](ShopSettingsForm& f) { f.fuelCostPerM2.clear(); },
         "Podaj koszt paliwa / energii na 1 m² (liczba 0 lub większa)."},
        {"bad tax number", [](ShopSettingsForm& f) { f.taxId = "526-025-02-75"; },
         "Podaj prawidłowy NIP lakierni."},
    };
    for (const Case& c : cases) {
        ShopSettingsForm form = validForm();
        c.edit(form);
        const ShopSettingsCheck check = checkShopSettings(form);
        if (c.refusal)
            EXPECT_EQ(check.refusal, QString::fromUtf8(c.refusal)) << c.what;
        else
            EXPECT_FALSE(check.refusal.has_value())
                << c.what << ": " << check.refusal->toStdString();
    }
    ShopSettingsForm form = validForm();
    form.vatRate.clear();
    const ShopSettingsValues v = checkShopSettings(form).values;
    EXPECT_EQ(v.name, QStringLiteral("Lakiernia Nowak"));
    EXPECT_EQ(v.taxId, QStringLiteral("5260250274"));
    EXPECT_DOUBLE_EQ(v.vatRate, 23.0);
    EXPECT_DOUBLE_EQ(v.powderKgPerM2, 0.25);
    EXPECT_DOUBLE_EQ(v.fuelCostPerM2, 1.5);
}

TEST_F(OfflineAccountTest, signedOutOperationsRefuseOrStayLocal) {
    EXPECT_EQ(test::waitFor(requestAccountDeletion(m_state)),
              QStringLiteral("Zaloguj się, aby złożyć wniosek."));
    EXPECT_EQ(test::waitFor(updateMemberAccess(m_state, QStringLiteral("u"), {})),
              QStringLiteral("Brak lakierni"));
    EXPECT_THROW(test::waitFor(createEmployeeInvite(m_state, {})), AppError);
    EXPECT_TRUE(test::waitFor(listCompanyMembersForManagement(m_state)).isEmpty());
    EXPECT_EQ(test::waitFor(saveShopSettings(m_state, validForm())),
              QStringLiteral("Brak połączenia z lakiernią."));

    // Signed out, the consent is only the local value and the data file.
    EXPECT_EQ(test::waitFor(setProductUpdatesConsent(m_state, true)), std::nullopt);
    EXPECT_TRUE(m_state.data().login.productUpdatesConsent);
    core::AppState reread{path(QStringLiteral("korvina_data_v2.json")), m_clock};
    test::waitFor(core::loadAppStateFromDataFile(reread));
    EXPECT_TRUE(reread.data().login.productUpdatesConsent);
}

TEST(TeamMember, rowReadsWithDefaultsAndTheOwnerHoldsEveryRight) {
    const auto worker = teamMemberFromRow(json::object{{"user_id", "u1"},
                                                       {"role", nullptr},
                                                       {"display_name", nullptr},
                                                       {"staff_login_code", " ABCDEFGH23 "},
                                                       {"can_view_prices", true}});
    EXPECT_EQ(worker.userId, QStringLiteral("u1"));
    EXPECT_EQ(worker.staffLoginCode, QStringLiteral("ABCDEFGH23"));
    EXPECT_EQ(worker.access.memberRole, core::MemberRole::Worker);
    EXPECT_TRUE(worker.access.canViewPrices);
    EXPECT_TRUE(worker.access.canManageCustomers);
    EXPECT_TRUE(worker.access.canEditOrders);
    EXPECT_FALSE(worker.access.canManageEmployees);
    const auto owner = teamMemberFromRow(
        json::object{{"user_id", "u0"}, {"role", "owner"}, {"can_view_prices", false}});
    EXPECT_TRUE(owner.access.canViewPrices);
    EXPECT_TRUE(owner.staffLoginCode.isEmpty());
}

}  // namespace
}  // namespace korvina::shell
