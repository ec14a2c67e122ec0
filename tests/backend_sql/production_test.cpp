#include "tests/backend_sql/sql_session.h"

#include "app/base/uuid.h"

namespace korvina::test {
namespace {

const QString kSave = QStringLiteral("select save_business_production(?::uuid, ?::uuid, ?::jsonb)");

QString change(const QString& id, const QString& kind, int expectedRevision, int generation = 1) {
    return QStringLiteral(R"({"id":"%1","kind":"%2","data":{"name":"x"},"revision":%3,)"
                          R"("generation":%4,"expected_revision":%3})")
        .arg(id, kind)
        .arg(expectedRevision)
        .arg(generation);
}

QString batch(const QStringList& changes) {
    return QLatin1Char('[') + changes.join(QLatin1Char(',')) + QLatin1Char(']');
}

class ProductionTest : public CompanySqlTest {
protected:
    // A worker of the company with production access (read, or read and edit).
    QString worker(bool edit, const QVariantMap& flags = {}) {
        const QString user = db.createUser();
        db.addMember(company, user, QStringLiteral("worker"), flags);
        const auto granted = db.asUser(
            owner,
            QStringLiteral("select set_business_production_access(?::uuid, ?::uuid, true, ?)"),
            {company, user, edit});
        EXPECT_TRUE(granted.ok) << granted;
        return user;
    }
};

TEST_F(ProductionTest, StaleRevisionIsAConflictAndCurrentOneMovesOn) {
    const QString id = base::generateUuidV4();
    const auto first =
        db.asUser(owner, kSave, {company, base::generateUuidV4(), batch({change(id, "batch", 0)})});
    ASSERT_TRUE(first.ok) << first;
    EXPECT_EQ(first.json().at(0).at("revision").to_number<int>(), 1);

    const auto stale = db.asUser(
        owner, kSave, {company, base::generateUuidV4(), batch({change(id, "batch", 0, 2)})});
    EXPECT_TRUE(stale.message.contains(QStringLiteral("production_conflict"))) << stale;
    const auto kindChange = db.asUser(
        owner, kSave, {company, base::generateUuidV4(), batch({change(id, "shift", 1, 2)})});
    EXPECT_FALSE(kindChange.ok);

    const auto current = db.asUser(
        owner, kSave, {company, base::generateUuidV4(), batch({change(id, "batch", 1, 2)})});
    ASSERT_TRUE(current.ok) << current;
    EXPECT_EQ(current.json().at(0).at("revision").to_number<int>(), 2);
}

TEST_F(ProductionTest, RepeatedRequestAnswersAsTheFirstTimeWithEveryId) {
    const QString request = base::generateUuidV4();
    const QString a = base::generateUuidV4();
    const QString b = base::generateUuidV4();
    const QString changes = batch({change(a, "batch", 0), change(b, "downtime", 0)});

    const auto first = db.asUser(owner, kSave, {company, request, changes});
    ASSERT_TRUE(first.ok) << first;
    const auto firstAnswer = first.json();
    const auto& answer = firstAnswer.as_array();
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer[0].at("id").as_string(), a.toStdString());
    EXPECT_EQ(answer[1].at("id").as_string(), b.toStdString());

    const auto repeat = db.asUser(owner, kSave, {company, request, changes});
    ASSERT_TRUE(repeat.ok) << repeat;
    EXPECT_EQ(repeat.json(), first.json());
    EXPECT_EQ(db.asAdmin(QStringLiteral("select max(revision) from business_production_records "
                                        "where company_id = ?::uuid"),
                         {company})
                  .value,
              QStringLiteral("1"));

    // The same request id sent by another shop's owner is not theirs to replay.
    const QString otherOwner = db.createUser();
    const QString otherCompany = db.createCompany(otherOwner);
    const auto foreign =
        db.asUser(otherOwner, kSave,
                  {otherCompany, base::generateUuidV4(), batch({change(a, "batch", 1, 2)})});
    EXPECT_EQ(foreign.code, QStringLiteral("42501")) << foreign;
}

TEST_F(ProductionTest, CostRecordsStayHiddenWithoutThePriceRight) {
    const QString batchId = base::generateUuidV4();
    const QString costId = base::generateUuidV4();
    ASSERT_TRUE(db.asUser(owner, kSave,
                          {company, base::generateUuidV4(),
                           batch({change(batchId, "batch", 0), change(costId, "cost", 0)})})
                    .ok);
    const QString kinds = QStringLiteral(
        "select coalesce(string_agg(kind, ',' order by kind), '') from business_production_records "
        "where company_id = ?::uuid");

    const QString withoutPrices = worker(true);
    const QString withPrices = worker(true, {{"can_view_prices", true}});
    EXPECT_EQ(db.asUser(withoutPrices, kinds, {company}).value, QStringLiteral("batch"));
    EXPECT_EQ(db.asUser(withPrices, kinds, {company}).value, QStringLiteral("batch,cost"));
    const auto costSave =
        db.asUser(withoutPrices, kSave,
                  {company, base::generateUuidV4(), batch({change(costId, "cost", 1, 2)})});
    EXPECT_EQ(costSave.code, QStringLiteral("42501")) << costSave;
}

TEST_F(ProductionTest, AccessFollowsTheGrantedRights) {
    const QString none = db.createUser();
    db.addMember(company, none, QStringLiteral("worker"));
    const QString reader = worker(false);
    const QString editor = worker(true);
    const QString access = QStringLiteral("select business_production_access(?::uuid)");

    struct Case {
        const char* who;
        QString user;
        const char* access;
        bool mayReadRecords;
        bool maySave;
    };
    const std::vector<Case> cases = {
        {"owner", owner, R"({"read":true,"edit":true})", true, true},
        {"no access", none, R"({"read":false,"edit":false})", false, false},
        {"reader", reader, R"({"read":true,"edit":false})", true, false},
        {"editor", editor, R"({"read":true,"edit":true})", true, true},
    };
    ASSERT_TRUE(db.asUser(owner, kSave,
                          {company, base::generateUuidV4(),
                           batch({change(base::generateUuidV4(), "shift", 0)})})
                    .ok);
    for (const auto& c : cases) {
        const auto rights = db.asUser(c.user, access, {company});
        ASSERT_TRUE(rights.ok) << c.who << ": " << rights;
        EXPECT_EQ(rights.json(), boost::json::parse(c.access)) << c.who;
        const auto seen = db.asUser(
            c.user,
            QStringLiteral(
                "select count(*) > 0 from business_production_records where company_id = ?::uuid"),
            {company});
        EXPECT_EQ(seen.value == QStringLiteral("true"), c.mayReadRecords) << c.who << ": " << seen;
        const auto saved = db.asUser(
            c.user, kSave,
            {company, base::generateUuidV4(), batch({change(base::generateUuidV4(), "shift", 0)})});
        EXPECT_EQ(saved.ok, c.maySave) << c.who << ": " << saved;
        EXPECT_EQ(
            db.asUser(c.user, QStringLiteral("select business_line_latest(?::uuid)"), {company}).ok,
            c.mayReadRecords)
            << c.who;
    }
}

}  // namespace
}  // namespace korvina::test
