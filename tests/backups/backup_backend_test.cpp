#include "app/core/app_state.h"
#include "app/core/backup_restore.h"
#include "app/core/uuid.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "tests/backend_sql/sql_session.h"
#include "tests/backups/shop_fixture.h"
#include "tests/support/wait.h"

#include <QHash>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <set>
#include <string_view>

namespace korvina::core {
namespace {

// The sample shop with backend-shaped ids (uuids) and no supplier, as a backup of `company`.
BackupContents shopOf(const QString& company) {
    BackupContents shop = test::sampleShop(company);
    shop.coatingRecords.clear();
    QHash<QString, QString> ids;
    const auto uuid = [&ids](const QString& old) {
        if (old.isEmpty()) return old;
        auto it = ids.find(old);
        if (it == ids.end()) it = ids.insert(old, generateUuidV4());
        return *it;
    };
    const auto uuidOpt = [&uuid](std::optional<QString>& id) {
        if (id) id = uuid(*id);
    };
    for (Customer& c : shop.customers) c.id = uuid(c.id);
    for (Powder& p : shop.powders) {
        p.id = uuid(p.id);
        p.supplierId.reset();
    }
    for (Order& o : shop.orders) {
        o.id = uuid(o.id);
        o.customerId = uuid(o.customerId);
        uuidOpt(o.reservedPowderId);
        uuidOpt(o.primerPowderId);
        for (OrderItem& i : o.items) i.id = uuid(i.id);
    }
    for (Applicator& a : shop.applicators) a.id = uuid(a.id);
    return shop;
}

// Sends a restore's writes to the database the way the program's writes reach it: records
// with a procedure through save_company_record as the signed-in owner, the rest as the REST
// gateway's merging upsert.
struct DatabaseWrites {
    test::SqlSession* db;
    QString owner;
    QStringList failures;
};

void saveRecord(DatabaseWrites& to, const QString& table, const json::object& row) {
    const test::SqlOutcome saved = to.db->asUser(
        to.owner, QStringLiteral("select save_company_record(?, ?::jsonb)"),
        {table, QString::fromUtf8(serializeJson(row))});
    if (!saved.ok) to.failures << table + QStringLiteral(": ") + saved.message;
}

void upsertRow(DatabaseWrites& to, const QString& table, const json::object& row) {
    const test::SqlOutcome saved = to.db->asAdmin(
        QStringLiteral("select private.upsert_row(?::regclass, ?::jsonb)"),
        {QStringLiteral("public.") + table, QString::fromUtf8(serializeJson(row))});
    if (!saved.ok) to.failures << table + QStringLiteral(": ") + saved.message;
}

QCoro::Task<void> sendToDatabase(std::shared_ptr<DatabaseWrites> to, AppState&, BackupWrite w) {
    if (w.type == QStringLiteral("create_order")) {
        saveRecord(*to, QStringLiteral("orders"), w.payload.at("order").as_object());
        for (const json::value& item : w.payload.at("items").as_array())
            upsertRow(*to, QStringLiteral("order_items"), item.as_object());
    } else {
        const QString table = toQString(w.payload.at("table").as_string());
        const json::object& row = w.payload.at("data").as_object();
        if (table == QStringLiteral("applicators"))
            upsertRow(*to, table, row);
        else
            saveRecord(*to, table, row);
    }
    co_return;
}

template <typename T, typename Reader>
RecordList<T> readBack(const test::SqlOutcome& read, Reader fromRow) {
    EXPECT_TRUE(read.ok) << read;
    RecordList<T> records;
    const json::value rows = read.json();
    if (rows.is_array())
        for (const json::value& row : rows.as_array()) records.append(fromRow(row.as_object()));
    std::sort(records.begin(), records.end(), [](const T& a, const T& b) { return a.id < b.id; });
    return records;
}

template <typename T>
RecordList<T> byId(RecordList<T> records) {
    std::sort(records.begin(), records.end(), [](const T& a, const T& b) { return a.id < b.id; });
    return records;
}

using BackupOnTheBackend = test::BackendSqlTest;

TEST_F(BackupOnTheBackend, aRestoredShopReadsBackFromTheBackendAsItWasBackedUp) {
    const QString owner = db.createUser();
    const QString company = db.createCompany(owner);
    const BackupContents shop = shopOf(company);

    QTemporaryDir dir;
    ManualClock clock;
    AppState state(dir.filePath(QStringLiteral("data.json")), clock);
    state.change([&company](AppData& d) {
        d.company.companyId = company;
        d.member.memberRole = QStringLiteral("owner");
    });
    auto writes = std::make_shared<DatabaseWrites>(DatabaseWrites{&db, owner, {}});
    const BackupRestoreTarget target{
        dir.path(), [writes](AppState& s, BackupWrite w) { return sendToDatabase(writes, s, w); }};
    const QString text = QString::fromUtf8(serializeJson(buildBackupDocument(shop, clock.now())));

    ASSERT_EQ(test::waitFor(validateBackupForRestore(state, text, target)), std::nullopt);
    ASSERT_TRUE(writes->failures.isEmpty()) << writes->failures.join('\n').toStdString();

    const QString read = QStringLiteral("select read_company_records(?::uuid, ?)");
    EXPECT_EQ(readBack<Customer>(db.asUser(owner, read, {company, "customers"}),
                                 customerFromBackendRow),
              byId(shop.customers));
    EXPECT_EQ(readBack<Powder>(db.asUser(owner, read, {company, "powders"}), powderFromBackendRow),
              byId(shop.powders));
    const RecordList<Order> orders =
        readBack<Order>(db.asUser(owner, read, {company, "orders"}), orderFromBackendRow);
    const RecordList<Order> expectedOrders = byId(shop.orders);
    ASSERT_EQ(orders.size(), expectedOrders.size());
    // The backend derives an order's item summary from its items; every other field and the
    // items themselves come back as they were.
    const std::set<std::string_view> derived = {"itemName", "quantity", "areaM2", "ralColor"};
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const json::object got = orderToJson(orders[i]);
        for (const auto& [key, value] : orderToJson(expectedOrders[i])) {
            if (derived.contains(key)) continue;
            EXPECT_EQ(serializeJson(got.at(key)).toStdString(), serializeJson(value).toStdString())
                << std::string(key);
        }
    }
    EXPECT_EQ(readBack<Applicator>(
                  db.asAdmin(QStringLiteral("select jsonb_agg(to_jsonb(a)) from applicators a "
                                            "where a.company_id = ?::uuid"),
                             {company}),
                  applicatorFromBackendRow),
              byId(shop.applicators));

    // Restoring the same backup again overwrites instead of doubling.
    ASSERT_EQ(test::waitFor(validateBackupForRestore(state, text, target)), std::nullopt);
    EXPECT_TRUE(writes->failures.isEmpty()) << writes->failures.join('\n').toStdString();
    EXPECT_EQ(db.asAdmin(QStringLiteral("select count(*) from order_items where company_id = "
                                        "?::uuid"),
                         {company})
                  .value,
              QStringLiteral("2"));
}

}  // namespace
}  // namespace korvina::core
