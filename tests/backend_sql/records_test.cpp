#include "tests/backend_sql/sql_session.h"

#include "app/base/uuid.h"

namespace korvina::test {
namespace {

using RecordsTest = BackendSqlTest;

const QString kSaveOrder = QStringLiteral(
    "select save_company_record('orders', jsonb_build_object('id', ?::text, 'company_id', "
    "?::text, 'order_number', ?::text, 'status', 'accepted', 'received_at', ?::text))");

TEST_F(RecordsTest, DuplicateOrderNumberFailsWithTheConstraintName) {
    const QString owner = db.createUser();
    const QString company = db.createCompany(owner);
    const QString otherCompany = db.createCompany(db.createUser());
    const QString number = QStringLiteral("ZL/2026/0001");
    const QString when = QStringLiteral("2026-03-01T10:00:00Z");
    ASSERT_TRUE(db.asUser(owner, kSaveOrder, {base::generateUuidV4(), company, number, when}).ok);

    const auto duplicate =
        db.asUser(owner, kSaveOrder, {base::generateUuidV4(), company, number, when});
    EXPECT_EQ(duplicate.code, QStringLiteral("23505")) << duplicate;
    EXPECT_TRUE(duplicate.message.contains(QStringLiteral("orders_company_id_order_number_key")))
        << duplicate;

    // The same number in another shop is fine, and re-sending the same order is an update.
    const QString id = base::generateUuidV4();
    const QString otherOwner =
        db.asAdmin(QStringLiteral("select owner_user_id from companies where id = ?::uuid"),
                   {otherCompany})
            .value;
    EXPECT_TRUE(db.asUser(otherOwner, kSaveOrder, {id, otherCompany, number, when}).ok);
    EXPECT_TRUE(db.asUser(otherOwner, kSaveOrder, {id, otherCompany, number, when}).ok);
}

TEST_F(RecordsTest, ProceduresRefuseMembersWithoutTheNeededRight) {
    const QString owner = db.createUser();
    const QString company = db.createCompany(owner);
    const QString order = db.saveOrder(owner, company, 1.0);
    const QString internalOrder = db.saveOrder(owner, company, 1.0, R"({"is_internal": true})");

    struct Case {
        const char* what;
        QVariantMap flags;
        QString sql;
        QVariantList binds;
        bool allowed;
    };
    const QString saveCustomer = QStringLiteral(
        "select save_company_record('customers', jsonb_build_object('id', gen_random_uuid(), "
        "'company_id', ?::text, 'name', 'Klient'))");
    const QString savePowder = QStringLiteral(
        "select save_company_record('powders', jsonb_build_object('id', gen_random_uuid(), "
        "'company_id', ?::text, 'product_name', 'P', 'ral_color', 'RAL 1000', 'quantity_kg', 1, "
        "'minimum_kg', 0))");
    const QString patch =
        QStringLiteral("select patch_order(?::uuid, ?::uuid, '{\"internal_notes\": \"x\"}')");
    // A defect of own production, rewritten onto a client order.
    const QString defect = base::generateUuidV4();
    const QString saveDefect = QStringLiteral(
        "select save_company_record('quality_issues', jsonb_build_object('id', ?::text, "
        "'company_id', ?::text, 'order_id', ?::text, 'description', ?::text))");
    ASSERT_TRUE(
        db.asUser(owner, saveDefect, {defect, company, internalOrder, QStringLiteral("Zaciek")})
            .ok);
    const std::vector<Case> cases = {
        {"customer without the customer right",
         {{"can_manage_customers", false}},
         saveCustomer,
         {company},
         false},
        {"customer with defaults", {}, saveCustomer, {company}, true},
        {"powder without the inventory right", {}, savePowder, {company}, false},
        {"powder with the inventory right",
         {{"can_manage_inventory", true}},
         savePowder,
         {company},
         true},
        {"order without the order right",
         {{"can_edit_orders", false}},
         patch,
         {company, order},
         false},
        {"order with defaults", {}, patch, {company, order}, true},
        {"own production without its right", {}, patch, {company, internalOrder}, false},
        {"own production with its right",
         {{"can_manage_internal_production", true}},
         patch,
         {company, internalOrder},
         true},
        {"own production's defect moved without its right",
         {},
         saveDefect,
         {defect, company, order, QStringLiteral("x")},
         false},
        {"own production's defect moved with its right",
         {{"can_manage_internal_production", true}},
         saveDefect,
         {defect, company, order, QStringLiteral("Zaciek")},
         true},
    };
    for (const auto& c : cases) {
        const QString member = db.createUser();
        db.addMember(company, member, QStringLiteral("worker"), c.flags);
        const auto out = db.asUser(member, c.sql, c.binds);
        EXPECT_EQ(out.ok, c.allowed) << c.what << ": " << out;
        if (!c.allowed) {
            EXPECT_EQ(out.code, QStringLiteral("42501")) << c.what;
        }
    }
}

TEST_F(RecordsTest, SaveAcceptsOnlyItsResourcesAndPatchOnlyOrderColumns) {
    const QString owner = db.createUser();
    const QString company = db.createCompany(owner);
    const QString order = db.saveOrder(owner, company, 1.0);

    const auto unknown = db.asUser(
        owner,
        QStringLiteral("select save_company_record('company_members', jsonb_build_object('id', "
                       "gen_random_uuid(), 'company_id', ?::text))"),
        {company});
    EXPECT_EQ(unknown.code, QStringLiteral("22023")) << unknown;
    const auto reservation = db.asUser(
        owner,
        QStringLiteral("select patch_order(?::uuid, ?::uuid, '{\"reserved_powder_kg\": 5}')"),
        {company, order});
    EXPECT_EQ(reservation.code, QStringLiteral("22023")) << reservation;

    const auto paid = db.asUser(
        owner,
        QStringLiteral("select patch_order(?::uuid, ?::uuid, '{\"amount_paid\": 50, "
                       "\"payment_due_at\": \"2026-04-01\", \"payment_status\": \"partial\"}')"),
        {company, order});
    ASSERT_TRUE(paid.ok) << paid;
    const auto row = paid.json().as_object();
    EXPECT_EQ(row.at("payment_due_at").as_string(), "2026-04-01");
    EXPECT_EQ(row.at("payment_status").as_string(), "partial");
    EXPECT_EQ(row.at("order_number").as_string().size(), 16u);  // untouched
}

TEST_F(RecordsTest, OrdersAreReadNewestFirstWithTheirItems) {
    const QString owner = db.createUser();
    const QString company = db.createCompany(owner);
    const QString older =
        db.saveOrder(owner, company, 1.5, R"({"received_at": "2026-01-01T08:00:00Z"})");
    const QString newer =
        db.saveOrder(owner, company, 2.5, R"({"received_at": "2026-02-01T08:00:00Z"})");

    const auto out = db.asUser(
        owner, QStringLiteral("select read_company_records(?::uuid, 'orders')"), {company});
    ASSERT_TRUE(out.ok) << out;
    const auto answer = out.json();
    const auto& orders = answer.as_array();
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].at("id").as_string(), newer.toStdString());
    EXPECT_EQ(orders[1].at("id").as_string(), older.toStdString());
    const auto& items = orders[0].at("order_items").as_array();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].at("name").as_string(), "Brama");
}

TEST_F(RecordsTest, OrderHistoryRecordsStagesAndPayments) {
    const QString owner = db.createUser();
    const QString company = db.createCompany(owner);
    const QString order = db.saveOrder(owner, company, 1.0);
    const QString patch = QStringLiteral("select patch_order(?::uuid, ?::uuid, ?::jsonb)");
    ASSERT_TRUE(db.asUser(owner, patch, {company, order, R"({"status": "collected"})"}).ok);
    ASSERT_TRUE(db.asUser(owner, patch, {company, order, R"({"amount_paid": 100})"}).ok);

    const auto history = db.asUser(
        owner,
        QStringLiteral("select string_agg(event_type || '|' || summary, ';' order by created_at, "
                       "event_type) from order_activity_history where order_id = ?::uuid"),
        {order});
    EXPECT_EQ(history.value, QStringLiteral("accepted|Przyjęto zlecenie ZL/2026/%1;"
                                            "status_changed|Etap: Przyjęte → Odebrane;"
                                            "payment_changed|Płatność: 100.00 zł")
                                 .arg(order.left(8)));
}

TEST_F(RecordsTest, CustomerWithOrdersCannotBeDeleted) {
    const QString owner = db.createUser();
    const QString company = db.createCompany(owner);
    const QString customer = base::generateUuidV4();
    ASSERT_TRUE(db.asUser(owner,
                          QStringLiteral("select save_company_record('customers', "
                                         "jsonb_build_object('id', ?::text, 'company_id', ?::text, "
                                         "'name', 'Klient'))"),
                          {customer, company})
                    .ok);
    db.saveOrder(owner, company, 1.0, QStringLiteral(R"({"customer_id": "%1"})").arg(customer));

    const auto refused =
        db.asUser(owner, QStringLiteral("delete from customers where id = ?::uuid"), {customer});
    EXPECT_EQ(refused.code, QStringLiteral("23503")) << refused;
    EXPECT_TRUE(
        refused.message.contains(QStringLiteral("Nie można usunąć klienta, który ma zlecenia.")))
        << refused;
}

}  // namespace
}  // namespace korvina::test
