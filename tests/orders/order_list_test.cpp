#include "app/orders/order_list.h"
#include "app/orders/order_dates.h"

#include "tests/support/order_fixtures.h"

#include <gtest/gtest.h>

namespace korvina::orders {
namespace {

const QDate kToday(2026, 3, 10);

QStringList numbers(const core::RecordList<core::Order>& orders) {
    QStringList n;
    for (const core::Order& o : orders) n << o.number;
    return n;
}

core::Order withStatus(core::Order o, core::OrderStatus s) {
    o.status = s;
    return o;
}

TEST(IsOrderOverdue, onlyAfterTheDueDay) {
    EXPECT_FALSE(isOrderOverdue(test::order(QStringLiteral("a"), 0), kToday));
    EXPECT_TRUE(isOrderOverdue(test::order(QStringLiteral("a"), -1), kToday));
    EXPECT_FALSE(isOrderOverdue(test::order(QStringLiteral("a"), std::nullopt), kToday));
    EXPECT_FALSE(isOrderOverdue(
        withStatus(test::order(QStringLiteral("a"), -7), core::OrderStatus::collected), kToday));
}

TEST(OrderList, periodFilters) {
    const core::RecordList<core::Order> orders = {
        test::order(QStringLiteral("late"), -1),
        test::order(QStringLiteral("today"), 0),
        test::order(QStringLiteral("tomorrow"), 1),
        test::order(QStringLiteral("six"), 6),
        test::order(QStringLiteral("seven"), 7),
        test::order(QStringLiteral("none"), std::nullopt)};
    const std::pair<OrderDateFilter, QStringList> cases[] = {
        {OrderDateFilter::all, {"late", "today", "tomorrow", "six", "seven", "none"}},
        {OrderDateFilter::today, {"today"}},
        {OrderDateFilter::tomorrow, {"tomorrow"}},
        {OrderDateFilter::week, {"today", "tomorrow", "six"}},
        {OrderDateFilter::overdue, {"late"}},
    };
    for (const auto& [period, expected] : cases) {
        OrderListFilter f;
        f.period = period;
        EXPECT_EQ(numbers(matchingOrders(orders, {}, f, kToday)), expected)
            << static_cast<int>(period);
    }
}

TEST(OrderList, searchModeStageAndColour) {
    core::Customer kowalski;
    kowalski.id = QStringLiteral("c1");
    kowalski.name = QStringLiteral("Kowalski RAL 9005 Sp. z o.o.");
    core::Order black = test::order(QStringLiteral("ZL/2026/0001"), 3);
    black.ralColor = QStringLiteral("RAL 9005");
    black.customerId = QStringLiteral("c2");
    core::Order byCustomer = test::order(QStringLiteral("ZL/2026/0002"), 3);
    byCustomer.ralColor = QStringLiteral("RAL 3000");
    core::Order twoColours = test::order(QStringLiteral("ZL/2026/0003"), 3);
    twoColours.customerId = QStringLiteral("c2");
    twoColours.items = {test::item("Brama", 1, 1, "RAL 9005"),
                        test::item("Słup", 1, 1, "RAL 7016")};
    twoColours.ralColor = QStringLiteral("RAL 9005, RAL 7016");
    core::Order internal = test::order(QStringLiteral("ZL/2026/0004"), 3);
    internal.isInternal = true;
    internal.ralColor = QStringLiteral(" ral 7016 ,RAL 1000");
    const core::RecordList<core::Order> orders = {black, byCustomer, twoColours, internal};
    const core::RecordList<core::Customer> customers = {kowalski};

    struct Case {
        const char* name;
        OrderListFilter filter;
        QStringList expected;
    };
    auto filter = [](auto change) {
        OrderListFilter f;
        change(f);
        return f;
    };
    const Case cases[] = {
        {"searchColourAndCustomer",
         filter([](auto& f) { f.search = QStringLiteral(" ral 9005 "); }),
         {"ZL/2026/0001", "ZL/2026/0002", "ZL/2026/0003"}},
        {"searchNumber",
         filter([](auto& f) { f.search = QStringLiteral("zl/2026/0003"); }),
         {"ZL/2026/0003"}},
        {"internalMode", filter([](auto& f) { f.internalMode = true; }), {"ZL/2026/0004"}},
        {"stage", filter([](auto& f) { f.stage = core::OrderStatus::painted; }), {}},
        {"itemColour",
         filter([](auto& f) { f.colour = QStringLiteral("ral 7016"); }),
         {"ZL/2026/0003"}},
        {"splitColour",
         filter([](auto& f) {
             f.internalMode = true;
             f.colour = QStringLiteral("RAL 7016");
         }),
         {"ZL/2026/0004"}},
        {"blankColourMatchesAll",
         filter([](auto& f) { f.colour = QStringLiteral("  "); }),
         {"ZL/2026/0001", "ZL/2026/0002", "ZL/2026/0003"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numbers(matchingOrders(orders, customers, c.filter, kToday)), c.expected)
            << c.name;
    }
    EXPECT_EQ(orderListSummary(matchingOrders(orders, customers, {}, kToday)),
              QStringLiteral("3 zlecenia • 6.0 m²"));
}

TEST(OrderList, lateFirstThenByDueDateThenNewestWithoutDate) {
    core::Order oldNoDate = test::order(QStringLiteral("old-none"), std::nullopt);
    core::Order newNoDate = test::order(QStringLiteral("new-none"), std::nullopt);
    newNoDate.receivedAt = newNoDate.receivedAt.addDays(5);
    const core::RecordList<core::Order> orders = {
        oldNoDate,
        test::order(QStringLiteral("in5"), 5),
        newNoDate,
        test::order(QStringLiteral("today"), 0),
        test::order(QStringLiteral("late1"), -1),
        test::order(QStringLiteral("late9"), -9),
        withStatus(test::order(QStringLiteral("collected"), -20), core::OrderStatus::collected),
    };
    EXPECT_EQ(numbers(matchingOrders(orders, {}, {}, kToday)),
              QStringList({"late9", "late1", "collected", "today", "in5", "new-none", "old-none"}));
    EXPECT_EQ(lateOrderCount(orders, kToday), 2);

    core::RecordList<core::Order> attention = orders;
    attention.append(
        withStatus(test::order(QStringLiteral("ready"), std::nullopt), core::OrderStatus::painted));
    EXPECT_EQ(numbers(ordersNeedingAttention(attention, kToday)),
              QStringList({"ready", "late9", "late1"}));
}

TEST(OrderList, colourOptionsByRalNumberThenText) {
    core::Order a = test::order(QStringLiteral("a"), 1);
    a.items = {test::item("x", 1, 1, "RAL 9005"), test::item("y", 1, 1, " grafit "),
               test::item("z", 1, 1, "")};
    core::Order b = test::order(QStringLiteral("b"), 1);
    b.ralColor = QStringLiteral("ral7016 mat, Antracyt,RAL 9005");
    b.isInternal = true;
    EXPECT_EQ(orderColourOptions({a, b}),
              QStringList({"ral7016 mat", "RAL 9005", "Antracyt", "grafit"}));
}

TEST(OrderList, scannedCodeFindsOrder) {
    const QString company = QStringLiteral("0b6e3c7a-1f2d-4c5b-9a8e-7d6c5b4a3f21");
    core::Order labelled = test::order(QStringLiteral("ZL/2026/0007"), 1);
    labelled.id = QStringLiteral("9F8E7D6C-5B4A-4321-8FED-CBA987654321");
    core::Order twin = test::order(QStringLiteral("ZL/2026/0008"), 1);
    const core::RecordList<core::Order> orders = {labelled, twin, twin};
    const QString payload =
        QStringLiteral("KV1:") + company + QStringLiteral(":9f8e7d6c-5b4a-4321-8fed-cba987654321");
    EXPECT_EQ(numbers(ordersMatchingCode(orders, payload, company)), QStringList{"ZL/2026/0007"});
    EXPECT_EQ(numbers(ordersMatchingCode(orders, QStringLiteral("zl/2026/0007"), company)),
              QStringList{"ZL/2026/0007"});
    EXPECT_EQ(ordersMatchingCode(orders, QStringLiteral("KV1:other:ZL/2026/0007"), company).size(),
              0);
    EXPECT_EQ(
        ordersMatchingCode(orders, payload, QStringLiteral("11111111-2222-4333-8444-555555555555"))
            .size(),
        0);
    EXPECT_EQ(ordersMatchingCode(orders, QStringLiteral("ZL/2026/0008"), company).size(), 2);
}

}  // namespace
}  // namespace korvina::orders
