#include "app/orders/customer_stats.h"
#include "app/orders/order_payments.h"
#include "app/orders/order_stage.h"
#include "app/orders/payment.h"
#include "app/orders/pricing.h"
#include "app/orders/typed_numbers.h"

#include "order_fixtures.h"

#include <gtest/gtest.h>

namespace korvina::orders {
namespace {

TEST(PaymentStatus, aroundTheDueDay) {
    const QDate today(2026, 3, 10);
    struct Case {
        double paid, gross;
        std::optional<QDate> due;
        const char* status;
    };
    const Case cases[] = {
        {0, 0, std::nullopt, "unpaid"},
        {0, 0, today.addDays(-1), "overdue"},
        {0, 100, today, "unpaid"},  // due today is not late yet
        {0, 100, today.addDays(1), "unpaid"},
        {150, 150, std::nullopt, "paid"},
        {150, 0, std::nullopt, "partial"},
        {50, 150, today.addDays(-3), "partial"},
        // A gross of 12.3123 typed back as 12.31 counts as paid.
        {12.31, 12.3123, std::nullopt, "paid"},
        {12.30, 12.31, std::nullopt, "partial"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(paymentStatusFor(c.paid, c.gross, c.due, today), QString::fromUtf8(c.status))
            << c.paid << " / " << c.gross;
    }
}

core::Order collected(const QString& customer, double revenue, double costs) {
    core::Order o = test::order(QStringLiteral("x"), 1);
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
    const QList<core::Order> orders = {collected(QStringLiteral("c1"), 300, 250),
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

// The costs the painting books are shown, and saved back unchanged, as the grosze they are
// stored with: 3.35 m² × 0.30 zł is 1.005 zł, kept as 1.01.
TEST(OrderSettlement, keepsTheCostsBookedByThePaintingToTheGrosz) {
    core::Powder top;
    top.id = QStringLiteral("top");
    top.quantityKg = 10;
    top.unitCost = 30;
    core::Order o = test::order(QStringLiteral("x"), 1);
    o.areaM2 = 3.35;
    o.reservedPowderId = top.id;
    core::CompanySettings company;
    company.powderKgPerM2 = 0.1;
    company.fuelCostPerM2 = 0.3;
    const core::Order painted =
        bookOrderPainting(o, {top}, company, QDateTime(QDate(2026, 3, 1), QTime(10, 0))).order;

    const SettlementForm form = settlementFormFor(painted);
    EXPECT_EQ(form.energyCost, QStringLiteral("1.01"));
    EXPECT_EQ(form.powderCost, QStringLiteral("10.05"));
    const auto saved = readSettlementForm(form);
    ASSERT_TRUE(saved);
    EXPECT_EQ(toGrosze(saved->energyCost), toGrosze(painted.energyCost));
    EXPECT_EQ(toGrosze(saved->powderCost), toGrosze(painted.powderCost));
    EXPECT_EQ(stageFollowUp(painted, core::OrderStatus::painted).message,
              QStringLiteral("Koszty policzone: farba 10.05 zł, paliwo/energia 1.01 zł."));
}

TEST(PricingOfOrder, usesTheStoredFields) {
    core::Order o = test::order(QStringLiteral("x"), 1);
    o.areaM2 = 4.5;
    o.paintingPricePerM2 = 40;
    o.requiresSandblasting = true;
    o.sandblastingBillingMode = QStringLiteral("hour");
    o.sandblastingHours = 2.5;
    o.sandblastingHourlyRate = 120;
    o.addVat = true;
    EXPECT_DOUBLE_EQ(orderNetPrice(o), 480);
    EXPECT_DOUBLE_EQ(computeOrderTotals(o).gross, 590.4);
}

}  // namespace
}  // namespace korvina::orders
