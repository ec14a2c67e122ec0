#include "tests/backend_sql/sql_session.h"

#include "app/base/uuid.h"

namespace korvina::test {
namespace {

using MembershipTest = BackendSqlTest;

TEST_F(MembershipTest, NewCompanyBelongsToItsCreatorWhateverTheRequestSays) {
    const QString creator = db.createUser();
    const QString someoneElse = db.createUser();
    const auto created = db.asUser(
        creator,
        QStringLiteral("insert into companies (name, owner_user_id) values ('Lakiernia', ?::uuid) "
                       "returning owner_user_id"),
        {someoneElse});
    ASSERT_TRUE(created.ok) << created;
    EXPECT_EQ(created.value, creator);

    const auto membership = db.asUser(
        creator,
        QStringLiteral("select string_agg(role || ':' || user_id, ',') from company_members"));
    EXPECT_EQ(membership.value, QStringLiteral("owner:") + creator);
    const auto foreign = db.asUser(someoneElse, QStringLiteral("select count(*) from companies"));
    EXPECT_EQ(foreign.value, QStringLiteral("0"));
}

TEST_F(MembershipTest, MemberOfOneCompanyCannotReachAnotherCompanysRows) {
    const QString ownerA = db.createUser();
    const QString ownerB = db.createUser();
    const QString companyA = db.createCompany(ownerA);
    const QString companyB = db.createCompany(ownerB);
    const QString orderB = db.saveOrder(ownerB, companyB, 2.0);
    const QString customerB = base::generateUuidV4();
    ASSERT_TRUE(db.asUser(ownerB,
                          QStringLiteral("select save_company_record('customers', "
                                         "jsonb_build_object('id', ?::text, 'company_id', ?::text, "
                                         "'name', 'Klient B'))"),
                          {customerB, companyB})
                    .ok);

    struct Case {
        const char* what;
        QString sql;
        QVariantList binds;
        QString expectedValue;  // empty: the statement must be refused with 42501
    };
    const std::vector<Case> cases = {
        {"select orders",
         QStringLiteral("select count(*) from orders where company_id = ?::uuid"),
         {companyB},
         QStringLiteral("0")},
        {"select items",
         QStringLiteral("select count(*) from order_items where order_id = ?::uuid"),
         {orderB},
         QStringLiteral("0")},
        {"update customer",
         QStringLiteral(
             "with u as (update customers set name = 'x' where id = ?::uuid returning 1) "
             "select count(*) from u"),
         {customerB},
         QStringLiteral("0")},
        {"delete order",
         QStringLiteral("with d as (delete from orders where id = ?::uuid returning 1) "
                        "select count(*) from d"),
         {orderB},
         QStringLiteral("0")},
        {"read records",
         QStringLiteral("select read_company_records(?::uuid, 'orders')"),
         {companyB},
         {}},
        {"save into B",
         QStringLiteral("select save_company_record('customers', jsonb_build_object('id', "
                        "gen_random_uuid(), 'company_id', ?::text, 'name', 'x'))"),
         {companyB},
         {}},
        {"take B's row into A",
         QStringLiteral("select save_company_record('customers', jsonb_build_object('id', ?::text, "
                        "'company_id', ?::text, 'name', 'x'))"),
         {customerB, companyA},
         {}},
        {"patch B's order",
         QStringLiteral("select patch_order(?::uuid, ?::uuid, '{\"amount_paid\": 1}')"),
         {companyB, orderB},
         {}},
        {"insert item into B's order",
         QStringLiteral("insert into order_items (company_id, order_id, name, quantity, area_m2) "
                        "values (?::uuid, ?::uuid, 'x', 1, 1)"),
         {companyB, orderB},
         {}},
    };
    for (const auto& c : cases) {
        const auto out = db.asUser(ownerA, c.sql, c.binds);
        if (c.expectedValue.isEmpty()) {
            EXPECT_FALSE(out.ok) << c.what << ": " << out;
            EXPECT_EQ(out.code, QStringLiteral("42501")) << c.what << ": " << out;
        } else {
            EXPECT_TRUE(out.ok) << c.what << ": " << out;
            EXPECT_EQ(out.value, c.expectedValue) << c.what;
        }
    }
    const auto untouched = db.asUser(
        ownerB, QStringLiteral("select name from customers where id = ?::uuid"), {customerB});
    EXPECT_EQ(untouched.value, QStringLiteral("Klient B"));
}

TEST_F(MembershipTest, TeamIsListedOnlyForThoseWhoManageEmployees) {
    const QString owner = db.createUser();
    const QString worker = db.createUser();
    const QString manager = db.createUser();
    const QString company = db.createCompany(owner);
    db.addMember(company, worker, QStringLiteral("worker"));
    db.addMember(company, manager, QStringLiteral("manager"), {{"can_manage_employees", true}});
    const QString sql = QStringLiteral("select list_company_members_for_management(?::uuid)");

    const auto forOwner = db.asUser(owner, sql, {company});
    ASSERT_TRUE(forOwner.ok) << forOwner;
    const auto answer = forOwner.json();
    const auto& rows = answer.as_array();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("role").as_string(), "owner");
    EXPECT_TRUE(rows[1].as_object().contains("staff_login_code"));
    EXPECT_TRUE(db.asUser(manager, sql, {company}).ok);
    EXPECT_EQ(db.asUser(worker, sql, {company}).code, QStringLiteral("42501"));
}

TEST_F(MembershipTest, MemberRightsChangeOnlyByOthersAndNeverTheOwnersRow) {
    const QString owner = db.createUser();
    const QString worker = db.createUser();
    const QString manager = db.createUser();
    const QString company = db.createCompany(owner);
    db.addMember(company, worker, QStringLiteral("worker"));
    db.addMember(company, manager, QStringLiteral("manager"),
                 {{"can_manage_employees", true}, {"can_view_prices", true}});
    const QString update = QStringLiteral(
        "with u as (update company_members set can_view_prices = true, role = ? "
        "where company_id = ?::uuid and user_id = ?::uuid returning 1) select count(*) from u");

    EXPECT_EQ(db.asUser(worker, update, {"worker", company, worker}).value, QStringLiteral("0"));
    EXPECT_FALSE(db.asUser(manager, update, {"manager", company, manager}).ok);
    EXPECT_EQ(db.asUser(manager, update, {"owner", company, owner}).value, QStringLiteral("0"));
    EXPECT_FALSE(db.asUser(manager, update, {"owner", company, worker}).ok);
    const auto granted = db.asUser(manager, update, {"manager", company, worker});
    ASSERT_TRUE(granted.ok) << granted;
    EXPECT_EQ(granted.value, QStringLiteral("1"));
}

// A fresh code of the invite alphabet; codes are unique across all shops.
QString inviteCode() {
    static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    const QString hex = base::generateUuidV4().remove(QLatin1Char('-'));
    QString code;
    for (int i = 0; i < 10; ++i) code += alphabet.at(hex.mid(i * 2, 2).toInt(nullptr, 16) % 32);
    return code;
}

TEST_F(MembershipTest, InviteIsValidForSevenDaysWhateverTheRequestSays) {
    const QString owner = db.createUser();
    const QString manager = db.createUser();
    const QString company = db.createCompany(owner);
    db.addMember(company, manager, QStringLiteral("manager"), {{"can_manage_employees", true}});
    const QString invite = QStringLiteral(
        "insert into company_invites (company_id, code, role, can_manage_employees, expires_at) "
        "values (?::uuid, ?, 'worker', ?, now() + interval '1 year') "
        "returning round(extract(epoch from expires_at - created_at) / 86400)");

    const auto created = db.asUser(owner, invite, {company, inviteCode(), false});
    ASSERT_TRUE(created.ok) << created;
    EXPECT_EQ(created.value, QStringLiteral("7"));
    // A manager hands out only the rights they hold.
    EXPECT_TRUE(db.asUser(manager, invite, {company, inviteCode(), true}).ok);
}

TEST_F(MembershipTest, TeamManagersGrantOnlyRightsTheyHold) {
    const QString owner = db.createUser();
    const QString worker = db.createUser();
    const QString manager = db.createUser();
    const QString company = db.createCompany(owner);
    db.addMember(company, worker, QStringLiteral("worker"));
    db.addMember(company, manager, QStringLiteral("manager"),
                 {{"can_manage_employees", true}, {"can_manage_inventory", true}});

    struct Case {
        const char* what;
        QString caller;
        QString target;
        const char* flag;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"a right the manager holds", manager, worker, "can_manage_inventory", true},
        {"a right the manager lacks", manager, worker, "can_view_prices", false},
        {"the manager's own row", manager, manager, "can_manage_inventory", false},
        {"the owner grants anything", owner, worker, "can_view_prices", true},
        {"a worker grants nothing", worker, worker, "can_manage_inventory", false},
    };
    for (const Case& c : cases) {
        const auto out = db.asUser(
            c.caller,
            QStringLiteral("with u as (update company_members set %1 = true "
                           "where company_id = ?::uuid and user_id = ?::uuid returning 1) "
                           "select count(*) from u")
                .arg(QString::fromLatin1(c.flag)),
            {company, c.target});
        EXPECT_EQ(out.ok && out.value == QStringLiteral("1"), c.allowed) << c.what << ": " << out;
    }
    const QString invite = QStringLiteral(
        "insert into company_invites (company_id, code, role, %1) values (?::uuid, ?, 'manager', "
        "true) returning code");
    EXPECT_TRUE(db.asUser(manager, invite.arg("can_manage_inventory"), {company, inviteCode()}).ok);
    EXPECT_EQ(db.asUser(manager, invite.arg("can_view_prices"), {company, inviteCode()}).code,
              QStringLiteral("42501"));
    EXPECT_EQ(db.asUser(worker, invite.arg("can_edit_orders"), {company, inviteCode()}).code,
              QStringLiteral("42501"));
}

TEST_F(MembershipTest, InviteActivatesOnceBeforeItExpires) {
    const QString owner = db.createUser();
    const QString company = db.createCompany(owner);
    const QString code = inviteCode();
    const QString expired = inviteCode();
    for (const QString& c : {code, expired}) {
        ASSERT_TRUE(
            db.asUser(owner,
                      QStringLiteral("insert into company_invites (company_id, code, role, "
                                     "can_view_prices) values (?::uuid, ?, 'worker', true)"),
                      {company, c})
                .ok);
    }
    ASSERT_TRUE(db.asAdmin(QStringLiteral("update company_invites set expires_at = now() - "
                                          "interval '1 minute' where code = ?"),
                           {expired})
                    .ok);
    const QString activate = QStringLiteral(
        "select private.activate_staff_invite(?, ?::uuid, ' Jan Nowak ', 't1', 'p1')");

    const QString staff = db.createUser();
    const auto first = db.asAdmin(activate, {code, staff});
    ASSERT_TRUE(first.ok) << first;
    EXPECT_EQ(first.value, company);
    const auto member = db.asAdmin(
        QStringLiteral("select role || '/' || display_name || '/' || staff_login_code || '/' || "
                       "can_view_prices from company_members where user_id = ?::uuid"),
        {staff});
    EXPECT_EQ(member.value, QStringLiteral("worker/Jan Nowak/") + code + QStringLiteral("/true"));
    EXPECT_EQ(db.asUser(staff, QStringLiteral("select terms_version from legal_acceptances")).value,
              QStringLiteral("t1"));

    for (const QString& c : {code, expired, QStringLiteral("ZZZZZZZZZZ")}) {
        const auto refused = db.asAdmin(activate, {c, db.createUser()});
        EXPECT_FALSE(refused.ok) << c.toStdString();
        EXPECT_TRUE(refused.message.contains(QStringLiteral("invite_invalid_or_expired")))
            << refused;
    }
    // Only the backend's function may activate.
    EXPECT_EQ(db.asUser(owner, activate, {inviteCode(), owner}).code, QStringLiteral("42501"));
}

}  // namespace
}  // namespace korvina::test
