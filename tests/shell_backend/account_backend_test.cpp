// The account operations against the running local backend: sign-up, shop creation,
// invites, staff activation and PIN sign-in, team changes and the account settings.
#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/backend_link.h"
#include "app/core/sync.h"
#include "app/core/sync_backend.h"
#include "app/platform/clock.h"
#include "app/shell/access_editor_model.h"
#include "app/shell/account_operations.h"
#include "app/shell/account_rules.h"
#include "app/shell/account_settings.h"
#include "app/shell/employees_view_model.h"
#include "app/shell/root_view_model.h"
#include "app/shell/team_operations.h"
#include "tests/support/local_backend.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace korvina::shell {
namespace {

namespace be = core::backend;

// One running copy of the program: its own client, state and account operations.
struct Program {
    Program(const be::BackendConfig& config, const QString& dataFile, Clock& clock)
        : client(std::make_shared<be::BackendClient>(config, network, clock)),
          state(dataFile, clock, core::makeBackendLink(*client)),
          ops(state) {
        state.setBackendClient(client);
        state.setSyncBackend(core::makeSyncBackend(*client));
        state.setCompanySync(std::make_shared<core::BackendCompanySync>(core::CompanySyncHooks{}));
    }
    ~Program() { state.dispose(); }

    [[nodiscard]] QString userId() const {
        return client->auth().currentSession() ? client->auth().currentSession()->user.id
                                               : QString();
    }

    QNetworkAccessManager network;
    std::shared_ptr<be::BackendClient> client;
    core::AppState state;
    AccountOperations ops;
};

class AccountBackendTest : public test::LocalBackendTest {
protected:
    std::unique_ptr<Program> start() {
        return std::make_unique<Program>(backend.clientConfig(),
                                         m_dir.filePath(QUuid::createUuid().toString(QUuid::Id128)),
                                         m_clock);
    }
    static QString uniqueEmail() {
        return QStringLiteral("owner-%1@lakiernia.test")
            .arg(QUuid::createUuid().toString(QUuid::Id128));
    }
    // A signed-up owner with a shop.
    std::unique_ptr<Program> ownerWithShop() {
        auto owner = start();
        EXPECT_EQ(test::waitFor(owner->ops.signUpOwner(uniqueEmail(), QStringLiteral("haslo-123"),
                                                       true, true, false)),
                  std::nullopt);
        EXPECT_EQ(test::waitFor(owner->ops.createCompany(QStringLiteral(" Lakiernia Nowak "))),
                  std::nullopt);
        return owner;
    }
    QString invite(Program& manager, core::MemberPermissions access = {}) {
        return test::waitFor(createEmployeeInvite(manager.state, access));
    }

    SystemClock m_clock;
    QTemporaryDir m_dir;
};

TEST_F(AccountBackendTest, signUpRecordsTheAcceptanceAndTheOwnerSignsInAgain) {
    const QString email = uniqueEmail();
    auto first = start();
    ASSERT_EQ(
        test::waitFor(first->ops.signUpOwner(email, QStringLiteral("haslo-123"), true, true, true)),
        std::nullopt);
    const QString userId = first->userId();
    ASSERT_FALSE(userId.isEmpty());
    EXPECT_EQ(backend.sql("select terms_version || '/' || privacy_version || '/' || "
                          "optional_product_updates from legal_acceptances where user_id = $1",
                          {userId}),
              QStringLiteral("1.3-2026-10-13/1.6-2026-10-19/true"));
    EXPECT_TRUE(first->state.data().login.productUpdatesConsent);

    auto again = start();
    EXPECT_EQ(test::waitFor(again->ops.signInAccount(QStringLiteral(" ") + email,
                                                     QStringLiteral("haslo-123"), true)),
              std::nullopt);
    EXPECT_EQ(again->userId(), userId);
    EXPECT_EQ(again->state.data().login.savedLoginEmail, email);
}

TEST_F(AccountBackendTest, newShopBelongsToItsCreatorAsOwner) {
    auto owner = ownerWithShop();
    const auto company = owner->state.company().companyId;
    ASSERT_TRUE(company.has_value());
    EXPECT_EQ(owner->state.company().companyName, QStringLiteral("Lakiernia Nowak"));
    EXPECT_EQ(backend.sql("select role from company_members where company_id = $1 and "
                          "user_id = $2",
                          {*company, owner->userId()}),
              QStringLiteral("owner"));
}

TEST_F(AccountBackendTest, shopCreationTakesUpTheShopTheOwnerAlreadyHas) {
    auto owner = ownerWithShop();
    const auto company = owner->state.company().companyId;
    ASSERT_TRUE(company.has_value());
    // The shop never reached this computer (the sync after the sign-in failed, or the answer
    // to the insert was lost), so the shop creation form is shown again.
    owner->state.change([](core::AppData& d) { d.company = core::CompanySettings{}; });
    EXPECT_EQ(test::waitFor(owner->ops.createCompany(QStringLiteral("Lakiernia Druga"))),
              std::nullopt);
    EXPECT_EQ(owner->state.company().companyId, company);
    EXPECT_EQ(owner->state.company().companyName, QStringLiteral("Lakiernia Nowak"));
    EXPECT_EQ(
        backend.sql("select count(*) from companies where owner_user_id = $1", {owner->userId()}),
        QStringLiteral("1"));
}

TEST_F(AccountBackendTest, staffActivatesOnceAndSignsInWithCodeAndPin) {
    auto owner = ownerWithShop();
    core::MemberPermissions access;
    access.canViewPrices = true;
    const QString code = invite(*owner, access);
    ASSERT_TRUE(isValidEmployeeCode(code));

    auto staff = start();
    ASSERT_EQ(
        test::waitFor(staff->ops.activateStaffAccount(
            true, true, code.toLower(), QStringLiteral(" Jan Nowak "), QStringLiteral(" 123456 "))),
        std::nullopt);
    EXPECT_TRUE(staff->state.data().login.savedLoginEmail.isEmpty());
    EXPECT_EQ(staff->client->auth().currentSession()->user.email, staffAccountEmail(code));
    EXPECT_TRUE(isStaffAccountMetadata(staff->client->auth().currentSession()->user.userMetadata));
    // The state sees the same identity, so a staff account without a shop is told it has no
    // access instead of being offered a shop of its own.
    ASSERT_NE(staff->state.backend(), nullptr);
    EXPECT_TRUE(isStaffAccountMetadata(staff->state.backend()->sessionUserMetadata()));
    // The sync after the sign-in found the membership.
    EXPECT_EQ(staff->state.company().companyId, owner->state.company().companyId);
    EXPECT_TRUE(staff->state.member().canViewPrices);
    EXPECT_EQ(backend.sql("select role || '/' || display_name || '/' || staff_login_code || '/' "
                          "|| can_view_prices from company_members where user_id = $1",
                          {staff->userId()}),
              QStringLiteral("worker/Jan Nowak/") + code + QStringLiteral("/true"));

    auto second = start();
    EXPECT_EQ(test::waitFor(second->ops.activateStaffAccount(
                  true, true, code, QStringLiteral("Ktoś Inny"), QStringLiteral("654321"))),
              QStringLiteral("Ten kod został już aktywowany. Wybierz logowanie pracownika."));

    auto later = start();
    later->state.change(
        [](core::AppData& d) { d.login.savedLoginEmail = QStringLiteral("szef@lakiernia.pl"); });
    EXPECT_EQ(test::waitFor(later->ops.signInStaffWithPin(code, QStringLiteral("123456"), true)),
              std::nullopt);
    EXPECT_EQ(later->userId(), staff->userId());
    // The staff identity is never offered as the owner's login next time.
    EXPECT_TRUE(later->state.data().login.savedLoginEmail.isEmpty());
}

TEST_F(AccountBackendTest, repeatedWrongPinsLockTheStaffAccountOut) {
    auto owner = ownerWithShop();
    const QString code = invite(*owner);
    auto staff = start();
    ASSERT_EQ(test::waitFor(staff->ops.activateStaffAccount(true, true, code, QStringLiteral("Jan"),
                                                            QStringLiteral("123456"))),
              std::nullopt);
    auto guesser = start();
    const auto wrong = test::waitFor(guesser->ops.signInStaffWithPin(code, "000000", false));
    ASSERT_TRUE(wrong.has_value());
    for (const char* pin : {"111111", "222222", "333333", "444444", "555555"})
        EXPECT_TRUE(
            test::waitFor(guesser->ops.signInStaffWithPin(code, QString::fromLatin1(pin), false))
                .has_value());
    // The right PIN no longer helps within the window, and the refusal says something else
    // than a wrong PIN.
    const auto locked =
        test::waitFor(guesser->ops.signInStaffWithPin(code, QStringLiteral("123456"), false));
    ASSERT_TRUE(locked.has_value());
    EXPECT_NE(*locked, *wrong);
    EXPECT_FALSE(guesser->client->auth().hasSession());
}

TEST_F(AccountBackendTest, expiredOrUnknownInviteIsRefused) {
    auto owner = ownerWithShop();
    const QString code = invite(*owner);
    backend.sql(
        "update company_invites set expires_at = now() - interval '1 second' where "
        "code = $1",
        {code});
    const QString expected = QStringLiteral("Kod jest nieprawidłowy, wykorzystany albo wygasł.");
    for (const QString& c : {code, QStringLiteral("ZZZZZZZZZZ")}) {
        auto staff = start();
        EXPECT_EQ(test::waitFor(staff->ops.activateStaffAccount(
                      true, true, c, QStringLiteral("Jan"), QStringLiteral("123456"))),
                  expected);
        EXPECT_FALSE(staff->client->auth().hasSession());
    }
    EXPECT_EQ(
        backend.sql("select count(*) from auth.users where email = $1", {staffAccountEmail(code)}),
        QStringLiteral("0"));
}

TEST_F(AccountBackendTest, staffFunctionNamesWhatIsWrongAndCreatesNothing) {
    auto owner = ownerWithShop();
    const QString code = invite(*owner);
    struct Case {
        const char* body;  // %1: the invite code
        int status;
        const char* error;
    };
    const Case cases[] = {
        {R"({"invite_code":"%1","display_name":"Jan","pin":"12345",)"
         R"("accepted_terms":true,"accepted_privacy":true})",
         400, "pin_invalid"},
        {R"({"invite_code":"%1","display_name":"Jan","pin":"12345a",)"
         R"("accepted_terms":true,"accepted_privacy":true})",
         400, "pin_invalid"},
        {R"({"invite_code":"ABCDEFGH1O","display_name":"Jan","pin":"123456",)"
         R"("accepted_terms":true,"accepted_privacy":true})",
         400, "invite_invalid_or_expired"},
        {R"({"invite_code":"%1","display_name":"Jan","pin":"123456",)"
         R"("accepted_terms":true,"accepted_privacy":false})",
         400, "terms_not_accepted"},
        {R"({"invite_code":"%1","display_name":"J","pin":"123456",)"
         R"("accepted_terms":true,"accepted_privacy":true})",
         400, "display_name_invalid"},
        {R"([1])", 400, "invalid_request"},
    };
    for (const Case& c : cases) {
        const auto answer = backend.call("POST", QStringLiteral("functions/v1/staff-account"), {},
                                         QString::fromUtf8(c.body).arg(code).toUtf8());
        EXPECT_EQ(answer.status, c.status) << c.body;
        const auto json = answer.json();
        EXPECT_TRUE(json.is_object() && json.as_object().contains("error") &&
                    json.at("error") == c.error)
            << c.body << " " << answer.body.toStdString();
    }
    EXPECT_EQ(
        backend.sql("select count(*) from auth.users where email = $1", {staffAccountEmail(code)}),
        QStringLiteral("0"));
    EXPECT_EQ(backend.sql("select used_at is null from company_invites where code = $1", {code}),
              QStringLiteral("t"));
}

TEST_F(AccountBackendTest, teamManagerCannotRaiseOwnRightsOrTouchTheOwner) {
    auto owner = ownerWithShop();
    core::MemberPermissions access;
    access.memberRole = core::MemberRole::Manager;
    access.canManageEmployees = true;
    const QString code = invite(*owner, access);
    auto manager = start();
    ASSERT_EQ(test::waitFor(manager->ops.activateStaffAccount(
                  true, true, code, QStringLiteral("Anna Kierownik"), QStringLiteral("123456"))),
              std::nullopt);
    ASSERT_EQ(manager->state.company().companyId, owner->state.company().companyId);
    EXPECT_TRUE(manager->state.member().canManageEmployees);

    core::MemberPermissions raised = access;
    raised.canViewPrices = true;
    EXPECT_TRUE(
        test::waitFor(updateMemberAccess(manager->state, manager->userId(), raised)).has_value());
    EXPECT_TRUE(test::waitFor(removeCompanyMember(manager->state, owner->userId())).has_value());
    EXPECT_TRUE(test::waitFor(removeCompanyMember(manager->state, manager->userId())).has_value());
    EXPECT_EQ(backend.sql("select can_view_prices from company_members where user_id = $1",
                          {manager->userId()}),
              QStringLiteral("f"));
    // The owner may: the change and the removal go through and the list follows.
    EXPECT_EQ(test::waitFor(updateMemberAccess(owner->state, manager->userId(), raised)),
              std::nullopt);
    EXPECT_EQ(test::waitFor(listCompanyMembersForManagement(owner->state)).size(), 2);
    EXPECT_EQ(test::waitFor(removeCompanyMember(owner->state, manager->userId())), std::nullopt);
    EXPECT_EQ(test::waitFor(listCompanyMembersForManagement(owner->state)).size(), 1);
}

TEST_F(AccountBackendTest, refusedInviteSaysWhyItWasRefused) {
    auto owner = ownerWithShop();
    core::MemberPermissions access;
    access.memberRole = core::MemberRole::Manager;
    access.canManageEmployees = true;
    auto manager = start();
    ASSERT_EQ(test::waitFor(manager->ops.activateStaffAccount(true, true, invite(*owner, access),
                                                              QStringLiteral("Anna Kierownik"),
                                                              QStringLiteral("123456"))),
              std::nullopt);

    // The "Kierownik" profile asks for prices and statistics this manager does not hold.
    EmployeesViewModel team(manager->state);
    std::optional<QString> reason;
    QObject::connect(&team, &EmployeesViewModel::inviteFailed,
                     [&](const QString& text) { reason = text; });
    team.createInvite(accessPreset(core::MemberRole::Manager));
    ASSERT_TRUE(test::waitUntil([&] { return reason.has_value(); }));
    EXPECT_EQ(*reason, QStringLiteral("Nie możesz nadać uprawnienia, którego sam nie masz."));
    EXPECT_EQ(backend.sql("select count(*) from company_invites where company_id = $1 and "
                          "used_at is null",
                          {*owner->state.company().companyId}),
              QStringLiteral("0"));
}

TEST_F(AccountBackendTest, signUpConsentsAreRecordedOnlyForTheirAccount) {
    const QString emailA = uniqueEmail();
    const QString emailB = uniqueEmail();
    for (const QString& e : {emailA, emailB}) {
        auto p = start();
        ASSERT_EQ(
            test::waitFor(p->ops.signUpOwner(e, QStringLiteral("haslo-123"), true, true, false)),
            std::nullopt);
    }
    backend.sql(
        "delete from legal_acceptances where user_id in (select id from auth.users where "
        "email = any(array[$1, $2]))",
        {emailA.toLower(), emailB.toLower()});

    auto p = start();
    p->state.change([&](core::AppData& d) {
        d.login.pendingTermsAcceptance = true;
        d.login.pendingPrivacyAcceptance = true;
        d.login.pendingProductUpdates = true;
        d.login.pendingAcceptanceEmail = emailA.toLower();
    });
    ASSERT_EQ(test::waitFor(p->ops.signInAccount(emailB, QStringLiteral("haslo-123"), true)),
              std::nullopt);
    EXPECT_EQ(
        backend.sql("select count(*) from legal_acceptances where user_id = $1", {p->userId()}),
        QStringLiteral("0"));
    EXPECT_TRUE(p->state.data().login.pendingTermsAcceptance);

    test::waitFor(p->client->auth().signOut());
    ASSERT_EQ(test::waitFor(p->ops.signInAccount(emailA, QStringLiteral("haslo-123"), true)),
              std::nullopt);
    EXPECT_EQ(backend.sql("select optional_product_updates from legal_acceptances where "
                          "user_id = $1",
                          {p->userId()}),
              QStringLiteral("t"));
    EXPECT_FALSE(p->state.data().login.pendingTermsAcceptance);
}

TEST_F(AccountBackendTest, consentSwitchChangesOnlyAfterTheBackendTookIt) {
    auto owner = ownerWithShop();
    EXPECT_EQ(test::waitFor(setProductUpdatesConsent(owner->state, true)), std::nullopt);
    EXPECT_TRUE(owner->state.data().login.productUpdatesConsent);
    EXPECT_EQ(backend.sql("select optional_product_updates from legal_acceptances where "
                          "user_id = $1",
                          {owner->userId()}),
              QStringLiteral("t"));

    backend.sql("delete from legal_acceptances where user_id = $1", {owner->userId()});
    EXPECT_TRUE(test::waitFor(setProductUpdatesConsent(owner->state, false)).has_value());
    EXPECT_TRUE(owner->state.data().login.productUpdatesConsent);
}

TEST_F(AccountBackendTest, shopSettingsRoundTripWithALogo) {
    auto owner = ownerWithShop();
    const QString company = *owner->state.company().companyId;
    ShopSettingsForm form;
    form.name = QStringLiteral("Lakiernia Kowalski");
    form.taxId = QStringLiteral("526-025-02-74");
    form.address = QStringLiteral(" ul. Polna 1 ");
    form.vatRate = QStringLiteral("8");
    form.powderKgPerM2 = QStringLiteral("0,3");
    form.fuelCostPerM2 = QStringLiteral("1.25");
    form.currency = QStringLiteral("EUR");
    const QByteArray logo("\x89PNG\r\n\x1a\nlogo", 12);
    form.logo = PickedLogo{logo, QStringLiteral("png")};
    ASSERT_EQ(test::waitFor(saveShopSettings(owner->state, form)), std::nullopt);

    EXPECT_EQ(backend.sql("select concat_ws('|', name, tax_id, address, vat_rate::float8, "
                          "powder_kg_per_m2::float8, fuel_cost_per_m2::float8, currency, "
                          "logo_path) from companies where id = $1",
                          {company}),
              QStringLiteral("Lakiernia Kowalski|5260250274|ul. Polna 1|8|0.3|1.25|EUR|") +
                  company + QStringLiteral("/logo.png"));
    EXPECT_EQ(test::waitFor(owner->client->storage().download(
                  "company-assets", company + QStringLiteral("/logo.png"))),
              logo);

    // The reload brings the settings back; saving without a new picture keeps the logo.
    EXPECT_EQ(owner->state.company().logoPath, company + QStringLiteral("/logo.png"));
    EXPECT_EQ(owner->state.company().taxId, QStringLiteral("5260250274"));
    EXPECT_DOUBLE_EQ(owner->state.company().powderKgPerM2, 0.3);
    EXPECT_FALSE(owner->state.company().logoUrl.isEmpty());
    form.logo.reset();
    form.name = QStringLiteral("Lakiernia Kowalski i Syn");
    ASSERT_EQ(test::waitFor(saveShopSettings(owner->state, form)), std::nullopt);
    EXPECT_EQ(backend.sql("select logo_path from companies where id = $1", {company}),
              company + QStringLiteral("/logo.png"));
}

TEST_F(AccountBackendTest, accountDeletionRequestIsFiled) {
    auto owner = ownerWithShop();
    EXPECT_EQ(test::waitFor(requestAccountDeletion(owner->state)), std::nullopt);
    EXPECT_TRUE(owner->state.lastNotice().has_value());
    EXPECT_EQ(backend.sql("select count(*) from support_requests where user_id = $1 and "
                          "request_type = 'account_deletion'",
                          {owner->userId()}),
              QStringLiteral("1"));
}

}  // namespace
}  // namespace korvina::shell
