// A restore through the program's backend client against the local backend.
#include "app/base/uuid.h"
#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/backup_restore.h"
#include "app/platform/clock.h"
#include "tests/backups/shop_fixture.h"
#include "tests/support/backend_clients.h"
#include "tests/support/local_backend.h"
#include "tests/support/wait.h"

#include <QHash>
#include <QNetworkAccessManager>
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
        if (it == ids.end()) it = ids.insert(old, base::generateUuidV4());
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

template <typename T>
RecordList<T> byId(RecordList<T> records) {
    std::sort(records.begin(), records.end(), [](const T& a, const T& b) { return a.id < b.id; });
    return records;
}

template <typename T, typename Reader>
RecordList<T> readBack(const json::value& rows, Reader fromRow) {
    RecordList<T> records;
    if (rows.is_array())
        for (const json::value& row : rows.as_array()) records.append(fromRow(row.as_object()));
    return byId(std::move(records));
}

std::string text(const QString& s) {
    return s.toStdString();
}

class BackupOnTheBackend : public test::CompanyBackendTest {
protected:
    void SetUp() override {
        CompanyBackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        client = std::make_shared<backend::BackendClient>(backend.clientConfig(), network, clock);
        // A real sign-in over the auth service, handed to the client as a stored session.
        const json::value session = backend.signIn(owner);
        ASSERT_TRUE(session.is_object());
        (void)test::waitFor(client->auth().recoverSession(base::serializeJson(session)));
        state = test::stateWithClient(dir.filePath(QStringLiteral("data.json")), clock, client,
                                      company);
        state->change([](AppData& d) { d.member.memberRole = core::MemberRole::Owner; });
    }

    // The owner's read of one record list, as the program's company sync reads it.
    json::value read(const char* resource) {
        const json::object body{{"target_company_id", text(company)}, {"resource", resource}};
        const test::HttpAnswer answer = backend.call(
            "POST", QStringLiteral("rest/v1/rpc/read_company_records"), owner.accessToken,
            base::serializeJson(body), {{"Content-Type", "application/json"}});
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        return answer.json();
    }

    QTemporaryDir dir;
    QNetworkAccessManager network;
    ManualClock clock{QDateTime::currentDateTimeUtc()};
    std::shared_ptr<backend::BackendClient> client;
    std::unique_ptr<AppState> state;
};

TEST_F(BackupOnTheBackend, aRestoredShopReadsBackFromTheBackendAsItWasBackedUp) {
    const BackupContents shop = shopOf(company);
    const BackupRestoreTarget target{dir.path(), sendBackupWrite};
    const QString backup =
        QString::fromUtf8(base::serializeJson(buildBackupDocument(shop, clock.now())));

    ASSERT_EQ(test::waitFor(validateBackupForRestore(*state, backup, target)), std::nullopt);
    EXPECT_TRUE(state->data().pendingOperations.isEmpty());

    EXPECT_EQ(readBack<Customer>(read("customers"), customerFromBackendRow), byId(shop.customers));
    EXPECT_EQ(readBack<Powder>(read("powders"), powderFromBackendRow), byId(shop.powders));
    RecordList<Order> orders = readBack<Order>(read("orders"), orderFromBackendRow);
    RecordList<Order> expectedOrders = byId(shop.orders);
    // Items written together come back in id order.
    for (RecordList<Order>* list : {&orders, &expectedOrders})
        for (Order& o : *list)
            std::sort(o.items.begin(), o.items.end(),
                      [](const OrderItem& a, const OrderItem& b) { return a.id < b.id; });
    ASSERT_EQ(orders.size(), expectedOrders.size());
    // The backend derives an order's item summary from its items; every other field and the
    // items themselves come back as they were.
    const std::set<std::string_view> derived = {"itemName", "quantity", "areaM2", "ralColor"};
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const json::object got = orderToJson(orders[i]);
        for (const auto& [key, value] : orderToJson(expectedOrders[i])) {
            if (derived.contains(key)) continue;
            EXPECT_EQ(base::serializeJson(got.at(key)).toStdString(),
                      base::serializeJson(value).toStdString())
                << std::string(key);
        }
    }
    const QString applicators = backend.sql(
        QStringLiteral("select jsonb_agg(to_jsonb(a)) from applicators a where a.company_id = $1"),
        {company});
    EXPECT_EQ(readBack<Applicator>(base::parseJson(applicators.toUtf8()), applicatorFromBackendRow),
              byId(shop.applicators));

    // Restoring the same backup again overwrites instead of doubling.
    ASSERT_EQ(test::waitFor(validateBackupForRestore(*state, backup, target)), std::nullopt);
    EXPECT_EQ(backend.sql(QStringLiteral("select count(*) from order_items where company_id = $1"),
                          {company}),
              QStringLiteral("2"));
    EXPECT_EQ(state->data().orders.size(), 2);
}

}  // namespace
}  // namespace korvina::core
