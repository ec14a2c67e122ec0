#include "app/core/typed_numbers.h"
#include "app/orders/order_payments.h"
#include "app/orders/order_stage.h"
#include "app/orders/payment.h"
#include "app/orders/pricing.h"

#include "tests/support/order_fixtures.h"

#include <gtest/gtest.h>

namespace korvina::orders {
namespace {

TEST(PaymentStatus, aroundTheDueDay) {
    const QDate today(2026, 3, 10);
    struct Case {
        double paid, gross;
        std::optional<QDate> due;
        core::PaymentStatus status;
    };
    const Case cases[] = {
        {0, 0, std::nullopt, core::PaymentStatus::Unpaid},
        {0, 0, today.addDays(-1), core::PaymentStatus::Overdue},
        // The due day starts at local midnight: an unpaid order is late on the day itself.
        {0, 100, today, core::PaymentStatus::Overdue},
        {0, 100, today.addDays(1), core::PaymentStatus::Unpaid},
        {150, 150, std::nullopt, core::PaymentStatus::Paid},
        {150, 0, std::nullopt, core::PaymentStatus::Partial},
        {50, 150, today.addDays(-3), core::PaymentStatus::Partial},
        // A gross of 12.3123 typed back as 12.31 counts as paid.
        {12.31, 12.3123, std::nullopt, core::PaymentStatus::Paid},
        {12.30, 12.31, std::nullopt, core::PaymentStatus::Partial},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(paymentStatusFor(c.paid, c.gross, c.due, today), c.status)
            << c.paid << " / " << c.gross;
    }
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
    EXPECT_EQ(core::toGrosze(saved->energyCost), core::toGrosze(painted.energyCost));
    EXPECT_EQ(core::toGrosze(saved->powderCost), core::toGrosze(painted.powderCost));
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
