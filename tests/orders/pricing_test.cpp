#include "app/orders/pricing.h"

#include "app/core/typed_numbers.h"

#include <gtest/gtest.h>

namespace korvina::orders {
namespace {

core::Order base() {
    core::Order in;
    in.quantity = 12;
    in.areaM2 = 4.5;
    in.paintingPricePerM2 = 40.0;
    in.addVat = false;
    return in;
}

struct AmountCase {
    const char* name;
    core::Order input;
    double painting, primer, surface, sandblasting, net, vat, gross;
};

class PricingAmounts : public ::testing::TestWithParam<AmountCase> {};

TEST_P(PricingAmounts, computesEachServiceAndTotals) {
    const AmountCase& c = GetParam();
    const OrderTotals t = computeOrderTotals(c.input);
    EXPECT_DOUBLE_EQ(t.painting, c.painting);
    EXPECT_DOUBLE_EQ(t.primer, c.primer);
    EXPECT_DOUBLE_EQ(t.surfacePreparation, c.surface);
    EXPECT_DOUBLE_EQ(t.sandblasting, c.sandblasting);
    EXPECT_DOUBLE_EQ(t.net, c.net);
    EXPECT_DOUBLE_EQ(t.vat, c.vat);
    EXPECT_DOUBLE_EQ(t.gross, c.gross);
}

AmountCase perItem() {
    core::Order in = base();
    in.paintingBillingMode = QStringLiteral("item");
    in.paintingPricePerItem = 15.0;
    in.areaM2 = 99.0;  // ignored per piece
    return {"paintingPerPiece", in, 180, 0, 0, 0, 180, 0, 180};
}

AmountCase unknownModeBillsPerM2() {
    core::Order in = base();
    in.paintingBillingMode = QStringLiteral("hour");
    in.quantity = 1000;
    return {"unknownModeBillsPerM2", in, 180, 0, 0, 0, 180, 0, 180};
}

AmountCase primerByArea() {
    core::Order in = base();
    in.requiresPrimer = true;
    in.primerPricePerM2 = 10.0;
    return {"primerByArea", in, 180, 45, 0, 0, 225, 0, 225};
}

AmountCase primerPerPiece() {
    core::Order in = base();
    in.requiresPrimer = true;
    in.primerBillingMode = QStringLiteral("item");
    in.primerPricePerItem = 2.5;
    return {"primerPerPiece", in, 180, 30, 0, 0, 210, 0, 210};
}

AmountCase primerOffKeepsPrice() {
    core::Order in = base();
    in.primerPricePerM2 = 10.0;
    return {"primerOffContributesNothing", in, 180, 0, 0, 0, 180, 0, 180};
}

AmountCase sandblastingPerHour() {
    core::Order in = base();
    in.requiresSandblasting = true;
    in.sandblastingBillingMode = QStringLiteral("hour");
    in.sandblastingHours = 2.5;
    in.sandblastingHourlyRate = 120.0;
    in.sandblastingPricePerM2 = 1000.0;  // not used per hour
    return {"sandblastingPerHour", in, 180, 0, 0, 300, 480, 0, 480};
}

AmountCase sandblastingByArea() {
    core::Order in = base();
    in.requiresSandblasting = true;
    in.sandblastingPricePerM2 = 20.0;
    return {"sandblastingByArea", in, 180, 0, 0, 90, 270, 0, 270};
}

AmountCase surfacePerHourAndArea() {
    core::Order in = base();
    in.requiresSurfacePreparation = true;
    in.surfacePreparationBillingMode = QStringLiteral("hour");
    in.surfacePreparationHours = 1.5;
    in.surfacePreparationHourlyRate = 80.0;
    return {"surfacePreparationPerHour", in, 180, 0, 120, 0, 300, 0, 300};
}

AmountCase surfaceByArea() {
    core::Order in = base();
    in.requiresSurfacePreparation = true;
    in.surfacePreparationPricePerM2 = 4.0;
    return {"surfacePreparationByArea", in, 180, 0, 18, 0, 198, 0, 198};
}

AmountCase withVat() {
    core::Order in = base();
    in.areaM2 = 2.5;
    in.addVat = true;
    return {"withVatOnHundred", in, 100, 0, 0, 0, 100, 23, 123};
}

AmountCase grossRoundedToGrosze() {
    // 10.01 × 1.23 is 12.3123: the stored gross is 12.31, not the unrounded product.
    core::Order in = base();
    in.areaM2 = 1.0;
    in.paintingPricePerM2 = 10.01;
    in.addVat = true;
    return {"grossRoundedToGrosze", in, 10.01, 0, 0, 0, 10.01, 2.30, 12.31};
}

AmountCase amountRoundedWhenComputed() {
    // 1.005 m² × 1 zł is half a grosz that binary arithmetic keeps just below: rounds up.
    core::Order in = base();
    in.areaM2 = 1.005;
    in.paintingPricePerM2 = 1.0;
    in.addVat = true;
    return {"halfGroszRoundsAwayFromZero", in, 1.01, 0, 0, 0, 1.01, 0.23, 1.24};
}

INSTANTIATE_TEST_SUITE_P(Cases, PricingAmounts,
                         ::testing::Values(perItem(), unknownModeBillsPerM2(), primerByArea(),
                                           primerPerPiece(), primerOffKeepsPrice(),
                                           sandblastingPerHour(), sandblastingByArea(),
                                           surfacePerHourAndArea(), surfaceByArea(), withVat(),
                                           grossRoundedToGrosze(), amountRoundedWhenComputed()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Pricing, grossAgreesWithPaidAmountTypedFromIt) {
    // The "Klient zapłacił całość" path: the gross shown with 2 decimals, read back, is equal.
    core::Order in = base();
    in.areaM2 = 1.0;
    in.paintingPricePerM2 = 10.01;
    in.addVat = true;
    const double gross = computeOrderTotals(in).gross;
    EXPECT_EQ(core::toGrosze(core::readDecimalInput(core::formatDecimal(gross, 2))),
              core::toGrosze(gross));
}

TEST(Pricing, serviceLinesAndSummaries) {
    core::Order in = base();
    in.requiresSandblasting = true;
    in.sandblastingBillingMode = QStringLiteral("hour");
    in.sandblastingHours = 2.5;
    in.sandblastingHourlyRate = 120.0;
    in.surfacePreparationPricePerM2 = 4.0;
    in.primerBillingMode = QStringLiteral("item");
    in.primerPricePerItem = 3.0;
    in.requiresPrimer = true;
    EXPECT_EQ(orderSandblastingPriceLine(in), QStringLiteral("2.50 godz. × 120.00 zł/godz."));
    EXPECT_EQ(orderSurfacePreparationPriceLine(in), QStringLiteral("4.50 m² × 4.00 zł/m²"));
    EXPECT_EQ(orderPrimerPriceLine(in), QStringLiteral("12 szt. × 3.00 zł/szt."));
    EXPECT_EQ(primerTotalHint(in), QStringLiteral("Podkład razem: 36.00 zł"));

    core::Order hundred = base();
    hundred.areaM2 = 2.5;
    hundred.addVat = true;
    EXPECT_EQ(liveOrderPriceSummary(hundred),
              QStringLiteral("Netto: 100.00 zł  •  VAT: 23.00 zł\nBrutto: 123.00 zł"));
    hundred.addVat = false;
    EXPECT_EQ(liveOrderPriceSummary(hundred), QStringLiteral("Cena netto: 100.00 zł"));
    EXPECT_EQ(savedOrderPriceText(100, 123, true),
              QStringLiteral("Netto: 100.00 zł • Brutto: 123.00 zł"));
    EXPECT_EQ(savedOrderPriceText(100, 100, false), QStringLiteral("Cena netto: 100.00 zł"));
    EXPECT_EQ(orderVatSwitchLabel(), QStringLiteral("Dolicz VAT 23%"));
}

TEST(Pricing, plannedPowderAndNeedLines) {
    const double need = plannedPowderKg(0.25, 10.0);
    EXPECT_DOUBLE_EQ(need, 2.5);
    EXPECT_EQ(topCoatNeedLine(need, 0.25),
              QStringLiteral("Planowane zużycie: 2.500 kg (0.250 kg/m²)"));
    EXPECT_EQ(primerNeedLine(need), QStringLiteral("Planowane zużycie podkładu: 2.500 kg"));
    EXPECT_DOUBLE_EQ(orderPowderCost(2.5, 40.0, 2.5, 0.0), 100.0);
}

TEST(TypedNumbers, readsCommaPointAndRejectsText) {
    struct Case {
        const char* text;
        double decimal;
        int whole;
    };
    const Case cases[] = {{"12,5", 12.5, 0}, {" 12.5 ", 12.5, 0}, {"abc", 0, 0}, {"", 0, 0},
                          {"7", 7, 7},       {"inf", 0, 0},       {"-3", -3, -3}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(core::readDecimalInput(QString::fromUtf8(c.text)), c.decimal) << c.text;
        EXPECT_EQ(core::readWholeInput(QString::fromUtf8(c.text)), c.whole) << c.text;
    }
    EXPECT_EQ(core::formatDecimal(-0.001, 2), QStringLiteral("0.00"));
}

TEST(TypedNumbers, showsAmountsRoundedAsTheyAreStored) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // 1.005 and 3.35 × 0.3 sit just below the half grosz in binary; the stored grosze round up.
    const Case cases[] = {{1.005, 2, "1.01"},    {3.35 * 0.3, 2, "1.01"}, {-1.005, 2, "-1.01"},
                          {2.675, 2, "2.68"},    {1234.5, 2, "1234.50"},  {0.0625, 3, "0.063"},
                          {12.3449, 2, "12.34"}, {7.0, 1, "7.0"}};
    for (const Case& c : cases) {
        EXPECT_EQ(core::formatDecimal(c.value, c.decimals), QString::fromUtf8(c.text)) << c.value;
    }
    EXPECT_EQ(core::toGrosze(core::readDecimalInput(core::formatDecimal(3.35 * 0.3, 2))),
              core::toGrosze(3.35 * 0.3));
}

}  // namespace
}  // namespace korvina::orders
