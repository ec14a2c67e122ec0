#include "app/customers/customer_register.h"

#include "app/customers/customer_editor.h"

#include "app/core/offline_operation.h"
#include "tests/support/customer_test_support.h"
#include "tests/support/order_fixtures.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

namespace korvina::customers {
namespace {

using core::OrderStatus;

core::Order order(const QString& number, OrderStatus status, double revenue, double costs,
                  bool internal = false, const QString& customerId = QStringLiteral("c1")) {
    core::Order o = orders::test::order(number, std::nullopt);
    o.customerId = customerId;
    o.status = status;
    o.isInternal = internal;
    o.revenueGross = revenue;
    o.powderCost = costs / 2;
    o.laborCost = costs / 4;
    o.energyCost = costs / 8;
    o.otherCost = costs / 8;
    return o;
}

TEST(CustomerCards, showTheNonEmptyContactLinesTheOrderCountAndProfitForPriceViewers) {
    core::Customer full = test::customer(QStringLiteral("c1"), QStringLiteral("ąbc lakier"),
                                         QStringLiteral("5260250274"));
    full.phone = QStringLiteral("600 100 200");
    full.email = QStringLiteral("a@b.pl");
    full.address = QStringLiteral("ul. Polna 1");
    const core::Customer bare = test::customer(QStringLiteral("c2"), QString());
    const core::RecordList<core::Order> orders{order("1", OrderStatus::collected, 100, 50),
                                               order("2", OrderStatus::accepted, 100, 0, true)};

    const QList<CustomerCard> cards = customerCards({full, bare}, orders, true);
    ASSERT_EQ(cards.size(), 2);
    EXPECT_EQ(cards[0].badge, QStringLiteral("Ą"));
    EXPECT_EQ(cards[0].lines, (QStringList{"600 100 200", "a@b.pl", "NIP 5260250274", "ul. Polna 1",
                                           "2 zlecenia"}));
    ASSERT_TRUE(cards[0].profitability);
    EXPECT_EQ(cards[0].profitability->text, QStringLiteral("Rentowność: 50.00 zł • marża 50.0%"));
    EXPECT_EQ(cards[1].badge, QString());
    EXPECT_EQ(cards[1].lines, QStringList{"0 zleceń"});

    EXPECT_FALSE(customerCards({full}, orders, false)[0].profitability);
}

TEST(CustomerHistory, listsEveryOrderWithOpenCountTurnoverAndCosts) {
    const core::Customer c = test::customer(QStringLiteral("c1"), QStringLiteral("Alfa"));
    EXPECT_EQ(customerHistory(c, {}, true).emptyText,
              QStringLiteral("Ten klient nie ma jeszcze zleceń."));

    core::Order open = order("ZL/2026/0002", OrderStatus::accepted, 200.5, 0, true);
    open.itemName = QStringLiteral("Brama, Furtka");
    open.areaM2 = 3.456;
    const core::RecordList<core::Order> orders{
        order("ZL/2026/0001", OrderStatus::collected, 1000, 750), open};
    const CustomerHistory h = customerHistory(c, orders, true);
    EXPECT_EQ(h.title, QStringLiteral("Alfa"));
    EXPECT_EQ(h.nipLine, QStringLiteral("NIP: brak"));
    EXPECT_EQ(h.summary, QStringLiteral("2 zlecenia • 1 otwarte • obrót 1200.50 zł"));
    ASSERT_TRUE(h.profitability);
    EXPECT_EQ(h.profitability->text, QStringLiteral("Rentowność: 250.00 zł • marża 25.0%"));
    EXPECT_EQ(h.costsLine, QStringLiteral("Koszty odebranych zleceń: 750.00 zł"));
    ASSERT_EQ(h.rows.size(), 2);
    EXPECT_EQ(h.rows[1].number, QStringLiteral("ZL/2026/0002"));
    EXPECT_EQ(h.rows[1].detail, QStringLiteral("Brama, Furtka • 3.46 m²"));
    EXPECT_EQ(h.rows[1].stage, core::orderStatusLabel(OrderStatus::accepted));

    const CustomerHistory hidden = customerHistory(c, orders, false);
    EXPECT_EQ(hidden.summary, QStringLiteral("2 zlecenia • 1 otwarte"));
    EXPECT_FALSE(hidden.profitability);
}

class CustomerDeletion : public test::OfflineStateTest {};

TEST_F(CustomerDeletion, aCustomerWithOrdersIsRefusedBeforeAskingAndInsideTheTask) {
    const core::Customer c = test::customer(QStringLiteral("c1"), QStringLiteral("Alfa"));
    setCustomers({c});
    state.change([](core::AppData& d) { d.orders = {order("1", OrderStatus::accepted, 0, 0)}; });
    bool asked = false;
    const auto refusal = korvina::test::waitFor(confirmAndDeleteCustomer(
        state, c, [&](QString, QString) -> QCoro::Task<bool> { co_return asked = true; }));
    EXPECT_EQ(refusal, QStringLiteral("Klient ma 1 zlecenie i nie może zostać usunięty."));
    EXPECT_FALSE(asked);
    EXPECT_EQ(korvina::test::waitFor(deleteCustomer(state, c)),
              QStringLiteral("Nie można usunąć klienta, który ma zlecenia."));
    EXPECT_EQ(state.data().customers.size(), 1);
    EXPECT_TRUE(state.data().pendingOperations.isEmpty());
}

TEST_F(CustomerDeletion, aConfirmedDeletionRemovesTheCustomerAtOnceAndQueuesItOffline) {
    const core::Customer c = test::customer(QStringLiteral("c1"), QStringLiteral("Alfa"));
    const core::Customer other = test::customer(QStringLiteral("c2"), QStringLiteral("Beta"));
    setCustomers({c, other});
    QString question;
    bool answer = false;
    auto ask = [&](QString title, QString text) -> QCoro::Task<bool> {
        question = title + QLatin1Char('|') + text;
        co_return answer;
    };
    EXPECT_EQ(korvina::test::waitFor(confirmAndDeleteCustomer(state, c, ask)), std::nullopt);
    EXPECT_EQ(question, QStringLiteral("Usunąć klienta?|Klient „Alfa” zostanie usunięty."));
    EXPECT_EQ(state.data().customers.size(), 2);

    answer = true;
    EXPECT_EQ(korvina::test::waitFor(confirmAndDeleteCustomer(state, c, ask)), std::nullopt);
    EXPECT_EQ(state.data().customers, core::RecordList<core::Customer>{other});
    ASSERT_EQ(state.data().pendingOperations.size(), 1);
    const core::OfflineOperation op =
        core::offlineOperationFromJson(state.data().pendingOperations[0]);
    EXPECT_EQ(op.type, QStringLiteral("delete"));
    EXPECT_EQ(op.payload, (json::object{{"table", "customers"}, {"id", "c1"}}));
}

// A member without the customer right is told so; nothing is stored, queued or removed (the
// backend would refuse the row, or delete nothing and call it done).
TEST_F(CustomerDeletion, aMemberWithoutTheCustomerRightIsRefusedWithTheReason) {
    const core::Customer c = test::customer(QStringLiteral("c1"), QStringLiteral("Alfa"));
    setCustomers({c});
    state.change([](core::AppData& d) {
        d.member.memberRole = core::MemberRole::Worker;
        d.member.canManageCustomers = false;
    });
    const QString refusal = QStringLiteral("Brak uprawnień do zarządzania klientami.");
    core::Customer renamed = c;
    renamed.name = QStringLiteral("Alfa 2");
    const core::Customer fresh = test::customer(QStringLiteral("c2"), QStringLiteral("Beta"));
    EXPECT_EQ(korvina::test::waitFor(deleteCustomer(state, c)), refusal);
    EXPECT_EQ(korvina::test::waitFor(updateCustomer(state, renamed)), refusal);
    EXPECT_EQ(korvina::test::waitFor(createCustomer(state, fresh)), refusal);
    EXPECT_EQ(state.data().customers, core::RecordList<core::Customer>{c});
    EXPECT_TRUE(state.data().pendingOperations.isEmpty());
}

}  // namespace
}  // namespace korvina::customers
