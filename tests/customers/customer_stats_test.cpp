#include "app/customers/customer_stats.h"

#include "tests/support/order_fixtures.h"

#include <gtest/gtest.h>

namespace korvina::customers {
namespace {

core::Order collected(const QString& customer, double revenue, double costs) {
    core::Order o = orders::test::order(QStringLiteral("x"), 1);
    o.customerId = customer;
    o.status = core::OrderStatus::collected;
    o.revenueGross = revenue;
    o.powderCost = costs / 2;
    o.laborCost = costs / 2;
    return o;
}

TEST(CustomerProfitability, collectedCustomerOrdersOnly) {
    core::Order internal = collected(QStringLiteral("c1"), 900, 0);
    internal.isInternal = true;
    core::Order open = collected(QStringLiteral("c1"), 900, 0);
    open.status = core::OrderStatus::painted;
    const core::RecordList<core::Order> orders = {collected(QStringLiteral("c1"), 300, 250),
                                                  collected(QStringLiteral("c1"), 300, 250),
                                                  collected(QStringLiteral("c1"), 400, 250),
                                                  collected(QStringLiteral("c2"), 500, 0),
                                                  internal,
                                                  open};
    const CustomerProfitability p = customerProfitability(orders, QStringLiteral("c1"));
    EXPECT_EQ(p.count, 3);
    EXPECT_DOUBLE_EQ(p.revenue, 1000);
    EXPECT_DOUBLE_EQ(p.costs, 750);
    const ProfitabilityLine line = clientProfitabilityLine(p);
    EXPECT_EQ(line.text, QStringLiteral("Rentowność: 250.00 zł • marża 25.0%"));
    EXPECT_EQ(line.tone, ProfitTone::gain);

    const ProfitabilityLine loss =
        clientProfitabilityLine(customerProfitability({collected("c3", 0, 50)}, "c3"));
    EXPECT_EQ(loss.text, QStringLiteral("Rentowność: -50.00 zł • marża 0.0%"));
    EXPECT_EQ(loss.tone, ProfitTone::loss);

    const ProfitabilityLine none = clientProfitabilityLine(customerProfitability(orders, "c9"));
    EXPECT_EQ(none.text, QStringLiteral("Rentowność: brak odebranych zleceń"));
    EXPECT_EQ(none.tone, ProfitTone::neutral);
}

}  // namespace
}  // namespace korvina::customers
