#include "tests/backend_sql/sql_session.h"

#include "app/base/uuid.h"

namespace korvina::test {
namespace {

class StockTest : public CompanySqlTest {
protected:
    double stock(const QString& powder) {
        return db
            .asAdmin(QStringLiteral("select quantity_kg from powders where id = ?::uuid"), {powder})
            .value.toDouble();
    }
    QString count(const QString& table, const QString& column, const QString& id) {
        return db
            .asAdmin(
                QStringLiteral("select count(*) from %1 where %2 = ?::uuid").arg(table, column),
                {id})
            .value;
    }
};

TEST_F(StockTest, StockMovementIsAppliedOncePerOperationId) {
    const QString powder = db.savePowder(owner, company, 10.0);
    const QString operation = base::generateUuidV4();
    const QString adjust = QStringLiteral(
        "select adjust_powder_stock_once(?::uuid, ?::uuid, ?::uuid, 5, 'delivery', 'Dostawa')");

    const auto first = db.asUser(owner, adjust, {operation, company, powder});
    ASSERT_TRUE(first.ok) << first;
    const auto repeat = db.asUser(owner, adjust, {operation, company, powder});
    ASSERT_TRUE(repeat.ok) << repeat;
    EXPECT_EQ(repeat.json(), first.json());
    EXPECT_DOUBLE_EQ(stock(powder), 15.0);
    EXPECT_EQ(
        count(QStringLiteral("inventory_movements"), QStringLiteral("operation_id"), operation),
        QStringLiteral("1"));

    // Without a company the powder's own company is used, and the rights are checked there.
    const QString outsider = db.createUser();
    const auto foreign =
        db.asUser(outsider,
                  QStringLiteral(
                      "select adjust_powder_stock_once(?::uuid, null, ?::uuid, 1, 'delivery', '')"),
                  {base::generateUuidV4(), powder});
    EXPECT_EQ(foreign.code, QStringLiteral("42501")) << foreign;
    EXPECT_DOUBLE_EQ(stock(powder), 15.0);

    // A replay still gets its answer after the powder is gone, so the queue moves on.
    ASSERT_TRUE(
        db.asUser(owner, QStringLiteral("delete from powders where id = ?::uuid"), {powder}).ok);
    const auto late = db.asUser(owner, adjust, {operation, company, powder});
    EXPECT_TRUE(late.ok) << late;
    EXPECT_EQ(late.value, first.value);
}

TEST_F(StockTest, PurchaseIsAppliedOnceAndAveragesTheCost) {
    const QString powder = db.savePowder(owner, company, 10.0, 40.0);
    const QString operation = base::generateUuidV4();
    const QString purchase = QStringLiteral(
        "select record_powder_purchase(?::uuid, ?::uuid, ?::uuid, 10, 60, 'Dostawca', 'FV/1', "
        "'faktura.pdf')");

    const auto first = db.asUser(owner, purchase, {operation, company, powder});
    ASSERT_TRUE(first.ok) << first;
    EXPECT_EQ(db.asUser(owner, purchase, {operation, company, powder}).value, first.value);
    EXPECT_DOUBLE_EQ(stock(powder), 20.0);
    EXPECT_DOUBLE_EQ(first.json().at("unit_cost").to_number<double>(), 50.0);

    const auto invalid = db.asUser(
        owner,
        QStringLiteral("select record_powder_purchase(gen_random_uuid(), ?::uuid, ?::uuid, 0, 10)"),
        {company, powder});
    EXPECT_TRUE(invalid.message.contains(
        QStringLiteral("Ilość musi być dodatnia, a cena nie może być ujemna.")))
        << invalid;
}

TEST_F(StockTest, PaintingIsBookedOncePerOrder) {
    const QString powder = db.savePowder(owner, company, 1.0, 60.0);
    const QString order = db.saveOrder(owner, company, 4.0);  // 4 m² × 0.25 kg = 1 kg
    ASSERT_TRUE(db.asUser(owner,
                          QStringLiteral("select set_order_powder_reservation(?::uuid, ?::uuid, "
                                         "?::uuid, 1)"),
                          {company, order, powder})
                    .ok);
    const QString complete =
        QStringLiteral("select complete_order_painting(?::uuid, ?::uuid, ?::uuid)");
    const QString operation = base::generateUuidV4();

    const auto first = db.asUser(owner, complete, {operation, company, order});
    ASSERT_TRUE(first.ok) << first;
    EXPECT_EQ(db.asUser(owner, complete, {operation, company, order}).value, first.value);
    // A new booking of the same order changes only the stage.
    ASSERT_TRUE(db.asUser(owner, complete, {base::generateUuidV4(), company, order}).ok);

    EXPECT_DOUBLE_EQ(stock(powder), 0.0);
    EXPECT_EQ(count(QStringLiteral("coating_runs"), QStringLiteral("order_id"), order),
              QStringLiteral("1"));
    const auto row = db.asAdmin(
        QStringLiteral(
            "select status || ' ' || powder_cost::float8 || ' ' || reserved_powder_kg::float8 "
            "from orders where id = ?::uuid"),
        {order});
    EXPECT_EQ(row.value, QStringLiteral("painted 60 0"));
}

// The errors the program turns into its stock messages.
TEST_F(StockTest, ReservationAndPaintingErrorsNameTheirCause) {
    const QString topCoat = db.savePowder(owner, company, 1.0);
    const QString primer = db.savePowder(owner, company, 0.5, 0, true);
    const QString reserve = QStringLiteral(
        "select set_order_powder_reservation(?::uuid, ?::uuid, ?::uuid, ?::numeric)");
    const QString reservePrimer = QStringLiteral(
        "select set_order_primer_powder_reservation(?::uuid, ?::uuid, ?::uuid, ?::numeric)");
    const QString complete =
        QStringLiteral("select complete_order_painting(gen_random_uuid(), ?::uuid, ?::uuid)");

    const QString plain = db.saveOrder(owner, company, 4.0);
    const QString withPrimer = db.saveOrder(owner, company, 1.0, R"({"requires_primer": true})");
    const QString tooLarge = db.saveOrder(owner, company, 8.0);
    ASSERT_TRUE(db.asUser(owner, reserve, {company, withPrimer, topCoat, 0.25}).ok);
    ASSERT_TRUE(db.asUser(owner, reserve, {company, tooLarge, topCoat, 1.0}).ok);

    struct Case {
        const char* what;
        QString sql;
        QVariantList binds;
        const char* token;
    };
    const std::vector<Case> cases = {
        {"top coat beyond stock", reserve, {company, plain, topCoat, 1.5}, "not_enough_powder"},
        {"primer beyond stock",
         reservePrimer,
         {company, withPrimer, primer, 0.75},
         "not_enough_primer"},
        {"primer in the top-coat slot",
         reserve,
         {company, plain, primer, 0.1},
         "wrong_powder_kind"},
        {"painting without a top coat", complete, {company, plain}, "order_powder_not_assigned"},
        {"painting without the primer",
         complete,
         {company, withPrimer},
         "primer_powder_not_assigned"},
        {"painting beyond stock", complete, {company, tooLarge}, "not_enough_powder"},
    };
    for (const auto& c : cases) {
        const auto out = db.asUser(owner, c.sql, c.binds);
        EXPECT_FALSE(out.ok) << c.what;
        EXPECT_TRUE(out.message.contains(QLatin1String(c.token))) << c.what << ": " << out;
    }
    EXPECT_DOUBLE_EQ(stock(topCoat), 1.0);
    EXPECT_DOUBLE_EQ(stock(primer), 0.5);
}

}  // namespace
}  // namespace korvina::test
