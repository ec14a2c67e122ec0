#include "app/core/rejected_changes.h"

#include "app/core/app_state.h"
#include "app/core/offline_operation.h"
#include "app/platform/clock.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

#include <QFile>

#include <gtest/gtest.h>

namespace korvina::core {
namespace {

class RejectedChangesTest : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        state = std::make_unique<AppState>(path(QStringLiteral("data.json")), clock);
        state->change([](AppData& d) {
            Order order;
            order.id = QStringLiteral("o1");
            order.number = QStringLiteral("ZL/2026/0007");
            d.orders = {order};
            Customer customer;
            customer.id = QStringLiteral("k1");
            customer.name = QStringLiteral("Kowalski <b>");
            d.customers = {customer};
        });
    }

    json::object refused(const char* type, json::object payload, const char* message) {
        const OfflineOperation op =
            newOfflineOperation(QString::fromUtf8(type), std::move(payload), clock.now(),
                                QStringLiteral("u1"), QStringLiteral("c1"));
        return rejectedOperationJson(offlineOperationToJson(op), QString::fromUtf8(message),
                                     clock.now());
    }

    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 15), Qt::UTC)};
    std::unique_ptr<AppState> state;
};

TEST_F(RejectedChangesTest, eachChangeSaysWhatItWasWhenAndWhy) {
    const struct {
        const char* type;
        json::object payload;
        const char* what;
    } cases[] = {
        {"patch_order", {{"target_order_id", "o1"}}, "Zmiana zlecenia ZL/2026/0007"},
        {"delete", {{"table", "customers"}, {"id", "k1"}}, "Usunięcie klienta Kowalski <b>"},
        {"upsert",
         {{"table", "customers"}, {"data", json::object{{"id", "k2"}, {"name", "Nowak"}}}},
         "Zapis klienta Nowak"},
        {"upsert",
         {{"table", "order_items"}, {"data", json::object{{"id", "e1"}, {"order_id", "o1"}}}},
         "Zapis elementu zlecenia ZL/2026/0007"},
        {"create_order",
         {{"order", json::object{{"id", "o9"}, {"order_number", "ZL/2026/0009"}}}},
         "Nowe zlecenie ZL/2026/0009"},
        {"reserve_order_powder", {{"target_order_id", "gone"}}, "Rezerwacja farby"},
    };
    JsonRecordList entries;
    for (const auto& c : cases) entries << refused(c.type, c.payload, "Brak uprawnień.");
    state->change([&](AppData& d) { d.rejectedOperations = entries; });

    const QList<RejectedChange> changes = rejectedChanges(state->data());
    ASSERT_EQ(changes.size(), std::size(cases));
    for (qsizetype i = 0; i < changes.size(); ++i) {
        EXPECT_EQ(changes[i].what, QString::fromUtf8(cases[i].what)) << i;
        EXPECT_EQ(changes[i].message, QStringLiteral("Brak uprawnień."));
        EXPECT_EQ(changes[i].rejectedAt, clock.now());
    }
    const QString text = rejectedChangeText(changes[0]);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Zmiana zlecenia ZL/2026/0007\nOdrzucono: ")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\nPowód: Brak uprawnień.")));
    EXPECT_TRUE(discardRejectedChangeQuestion(changes[1]).contains(changes[1].what));
}

TEST_F(RejectedChangesTest, retryQueuesItAgainAsItWasAndDiscardRemovesIt) {
    json::object first = refused("patch_order", {{"target_order_id", "o1"}}, "Odrzucono");
    first["failingSince"] = "2026-03-01T10:00:00.000Z";
    const json::object second = refused("delete", {{"table", "customers"}, {"id", "k1"}}, "Nie");
    state->change([&](AppData& d) { d.rejectedOperations = {first, second}; });
    const QString firstId = base::toQString(first.at("id").as_string());
    const QString secondId = base::toQString(second.at("id").as_string());

    test::waitFor(retryRejectedChange(*state, firstId));
    ASSERT_EQ(state->data().pendingOperations.size(), 1);
    const json::object& queued = state->data().pendingOperations[0];
    EXPECT_FALSE(queued.contains("rejectedAt"));
    EXPECT_FALSE(queued.contains("message"));
    EXPECT_FALSE(queued.contains("failingSince"));
    EXPECT_EQ(offlineOperationFromJson(queued).id, firstId);
    EXPECT_EQ(state->data().rejectedOperations.size(), 1);

    test::waitFor(discardRejectedChange(*state, secondId));
    EXPECT_TRUE(state->data().rejectedOperations.isEmpty());
    test::waitFor(discardRejectedChange(*state, QStringLiteral("unknown")));
    EXPECT_EQ(state->data().pendingOperations.size(), 1);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("data.json"))));
}

}  // namespace
}  // namespace korvina::core
