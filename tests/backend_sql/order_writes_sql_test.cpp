#include "tests/backend_sql/sql_session.h"

#include "app/base/uuid.h"

namespace korvina::test {
namespace {

class OrderWritesSqlTest : public CompanySqlTest {
protected:
    QString column(const QString& order, const QString& name) {
        return db
            .asAdmin(QStringLiteral("select %1::text from orders where id = ?::uuid").arg(name),
                     {order})
            .value;
    }
    SqlOutcome patch(const QString& user, const QString& order, const QString& changes) {
        return db.asUser(user, QStringLiteral("select patch_order(?::uuid, ?::uuid, ?::jsonb)"),
                         {company, order, changes});
    }
    SqlOutcome reserve(const QString& order, const QString& powder, double kg,
                       const char* procedure = "set_order_powder_reservation") {
        return db.asUser(owner,
                         QStringLiteral("select %1(?::uuid, ?::uuid, ?::uuid, ?::numeric)")
                             .arg(QString::fromLatin1(procedure)),
                         {company, order, powder, kg});
    }
    SqlOutcome paint(const QString& order) {
        return db.asUser(
            owner, QStringLiteral("select complete_order_painting(?::uuid, ?::uuid, ?::uuid)"),
            {base::generateUuidV4(), company, order});
    }
    // How many orders the user's delete removed.
    SqlOutcome remove(const QString& user, const QString& order) {
        return db.asUser(user,
                         QStringLiteral("with d as (delete from orders where id = ?::uuid "
                                        "returning 1) select count(*) from d"),
                         {order});
    }
    SqlOutcome reportIssue(const QString& user, const QString& order, const char* type) {
        return db.asUser(
            user,
            QStringLiteral("select save_company_record('quality_issues', jsonb_build_object('id', "
                           "?::text, 'company_id', ?::text, 'order_id', ?::text, 'issue_type', "
                           "?::text))"),
            {base::generateUuidV4(), company, order, QString::fromLatin1(type)});
    }
};

TEST_F(OrderWritesSqlTest, PaintingCompletionKeepsARecordedLabourCost) {
    const QString powder = db.savePowder(owner, company, 10.0, 40.0);
    const QString order = db.saveOrder(owner, company, 4.0);
    ASSERT_TRUE(reserve(order, powder, 1.0).ok);
    ASSERT_TRUE(patch(owner, order, QStringLiteral(R"({"labor_cost": 35})")).ok);

    const auto booked = paint(order);
    ASSERT_TRUE(booked.ok) << booked;
    EXPECT_EQ(column(order, QStringLiteral("labor_cost")).toDouble(), 35.0);
    EXPECT_EQ(column(order, QStringLiteral("powder_cost")).toDouble(), 40.0);
    EXPECT_EQ(column(order, QStringLiteral("status")), QStringLiteral("painted"));
}

TEST_F(OrderWritesSqlTest, CollectingAnUnpaintedOrderEndsBothReservations) {
    const QString top = db.savePowder(owner, company, 10.0);
    const QString primer = db.savePowder(owner, company, 10.0, 0, true);
    const QString unpainted = db.saveOrder(owner, company, 2.0);
    ASSERT_TRUE(reserve(unpainted, top, 0.5).ok);
    ASSERT_TRUE(reserve(unpainted, primer, 0.5, "set_order_primer_powder_reservation").ok);

    ASSERT_TRUE(patch(owner, unpainted, QStringLiteral(R"({"status": "collected"})")).ok);
    EXPECT_EQ(column(unpainted, QStringLiteral("reserved_powder_id")), QString());
    EXPECT_EQ(column(unpainted, QStringLiteral("primer_powder_id")), QString());
    EXPECT_EQ(column(unpainted, QStringLiteral("reserved_powder_kg")).toDouble(), 0.0);

    // A painted order keeps its powders when collected: they name what it was painted with.
    const QString painted = db.saveOrder(owner, company, 2.0);
    ASSERT_TRUE(reserve(painted, top, 0.5).ok);
    ASSERT_TRUE(paint(painted).ok);
    ASSERT_TRUE(patch(owner, painted, QStringLiteral(R"({"status": "collected"})")).ok);
    EXPECT_EQ(column(painted, QStringLiteral("reserved_powder_id")), top);
}

TEST_F(OrderWritesSqlTest, DeletingAnOrderRemovesEverythingHangingOnIt) {
    const QString powder = db.savePowder(owner, company, 10.0);
    const QString order = db.saveOrder(owner, company, 2.0);
    ASSERT_TRUE(reserve(order, powder, 0.5).ok);
    ASSERT_TRUE(paint(order).ok);
    const QString photo = base::generateUuidV4();
    const auto photoRow = db.asUser(
        owner,
        QStringLiteral("insert into order_photos (id, company_id, order_id, storage_path, "
                       "photo_type) values (?::uuid, ?::uuid, ?::uuid, ?, 'received')"),
        {photo, company, order, company + u'/' + order + u'/' + photo + QStringLiteral(".jpg")});
    ASSERT_TRUE(photoRow.ok) << photoRow;
    const auto issue = reportIssue(owner, order, "defect");
    ASSERT_TRUE(issue.ok) << issue;

    const auto removed = remove(owner, order);
    ASSERT_TRUE(removed.ok) << removed;
    EXPECT_EQ(removed.value, QStringLiteral("1"));
    for (const char* table : {"order_items", "order_photos", "quality_issues", "coating_runs",
                              "order_activity_history"}) {
        EXPECT_EQ(db.asAdmin(QStringLiteral("select count(*) from %1 where order_id = ?::uuid")
                                 .arg(QString::fromLatin1(table)),
                             {order})
                      .value,
                  QStringLiteral("0"))
            << table;
    }
}

TEST_F(OrderWritesSqlTest, OrderDeletionAndDefectsNeedTheOrderRight) {
    const QString order = db.saveOrder(owner, company, 2.0);
    const QString worker = db.createUser();
    db.addMember(company, worker, QStringLiteral("worker"), {{"can_edit_orders", false}});

    const auto removed = remove(worker, order);
    EXPECT_EQ(removed.value, QStringLiteral("0")) << removed;
    EXPECT_EQ(column(order, QStringLiteral("id")), order);

    const auto issue = reportIssue(worker, order, "rework");
    EXPECT_EQ(issue.code, QStringLiteral("42501")) << issue;
}

// A member without the price right changes an order's process and notes but never its prices,
// neither through patch_order nor by updating the row; sending the stored prices again is no
// change. The owner and a member with the right change them.
TEST_F(OrderWritesSqlTest, PricesChangeOnlyForAMemberWhoMaySeeThem) {
    const QString order =
        db.saveOrder(owner, company, 2.0,
                     QStringLiteral(R"({"painting_price_per_m2": 40, "revenue_gross": 80})"));
    const QString worker = db.createUser();
    db.addMember(company, worker, QStringLiteral("worker"), {{"can_edit_orders", true}});
    const QString pricer = db.createUser();
    db.addMember(company, pricer, QStringLiteral("worker"),
                 {{"can_edit_orders", true}, {"can_view_prices", true}});

    const auto notes = patch(
        worker, order,
        QStringLiteral(
            R"({"internal_notes": "Ostrożnie", "painting_price_per_m2": 40, "revenue_gross": 80})"));
    EXPECT_TRUE(notes.ok) << notes;
    EXPECT_EQ(column(order, QStringLiteral("internal_notes")), QStringLiteral("Ostrożnie"));
    for (const char* change :
         {R"({"painting_price_per_m2": 1})", R"({"revenue_gross": 1})", R"({"add_vat": true})",
          R"({"painting_billing_mode": "item"})", R"({"sandblasting_hourly_rate": 90})"}) {
        const auto refused = patch(worker, order, QString::fromUtf8(change));
        EXPECT_EQ(refused.code, QStringLiteral("42501")) << change << refused;
    }
    const auto direct = db.asUser(
        worker, QStringLiteral("update orders set revenue_gross = 1 where id = ?::uuid"), {order});
    EXPECT_EQ(direct.code, QStringLiteral("42501")) << direct;
    EXPECT_EQ(column(order, QStringLiteral("revenue_gross")).toDouble(), 80.0);

    EXPECT_TRUE(patch(pricer, order, QStringLiteral(R"({"revenue_gross": 90})")).ok);
    EXPECT_TRUE(patch(owner, order, QStringLiteral(R"({"revenue_gross": 100})")).ok);
    EXPECT_EQ(column(order, QStringLiteral("revenue_gross")).toDouble(), 100.0);
}

TEST_F(OrderWritesSqlTest, RefusesValuesTheProgramNeverWrites) {
    const QString order = db.saveOrder(owner, company, 2.0);
    const QString photo = base::generateUuidV4();
    const QString otherOrder = db.saveOrder(owner, company, 1.0);
    struct Case {
        const char* name;
        QString sql;
        QVariantList binds;
    };
    const QString photoInsert = QStringLiteral(
        "insert into order_photos (id, company_id, order_id, storage_path) "
        "values (?::uuid, ?::uuid, ?::uuid, ?)");
    const Case cases[] = {
        {"photo named by the typed extension",
         photoInsert,
         {photo, company, order, company + u'/' + order + u'/' + photo + QStringLiteral(".PHP")}},
        {"photo in another order's folder",
         photoInsert,
         {photo, company, order,
          company + u'/' + otherOrder + u'/' + photo + QStringLiteral(".jpg")}},
        {"element without pieces",
         QStringLiteral("insert into order_items (company_id, order_id, name, quantity, area_m2) "
                        "values (?::uuid, ?::uuid, 'Brama', 0, 1)"),
         {company, order}},
        {"negative area",
         QStringLiteral("insert into order_items (company_id, order_id, name, quantity, area_m2) "
                        "values (?::uuid, ?::uuid, 'Brama', 1, -1)"),
         {company, order}},
        {"unknown stage",
         QStringLiteral("select patch_order(?::uuid, ?::uuid, '{\"status\": \"lost\"}')"),
         {company, order}},
        {"negative cost",
         QStringLiteral("select patch_order(?::uuid, ?::uuid, '{\"other_cost\": -5}')"),
         {company, order}},
    };
    for (const Case& c : cases) {
        const auto out = db.asUser(owner, c.sql, c.binds);
        EXPECT_FALSE(out.ok) << c.name;
        EXPECT_EQ(out.code, QStringLiteral("23514")) << c.name << ": " << out;
    }
}

}  // namespace
}  // namespace korvina::test
