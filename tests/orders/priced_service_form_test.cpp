#include "app/orders/priced_service_form.h"

#include <gtest/gtest.h>

namespace korvina::orders {
namespace {

// Both priced services follow one set of rules, each on its own fields of the form.
TEST(PricedServiceForm, eachServiceKeepsItsOwnModeAndAnotherModeEmptiesOnlyItsPrice) {
    OrderPricingForm f;
    f.paintingPrice = QStringLiteral("20");
    f.primerPrice = QStringLiteral("5");
    const PricedServiceForm painting(PricedService::painting);
    const PricedServiceForm primer(PricedService::primer);

    painting.setMode(f, core::BillingMode::perM2);
    EXPECT_EQ(f.paintingPrice, QStringLiteral("20"));
    primer.setMode(f, core::BillingMode::perItem);
    EXPECT_EQ(f.primerMode, core::BillingMode::perItem);
    EXPECT_TRUE(f.primerPrice.isEmpty());
    EXPECT_EQ(f.paintingMode, core::BillingMode::perM2);
    EXPECT_EQ(f.paintingPrice, QStringLiteral("20"));
    primer.setPrice(f, QStringLiteral("12,5"));
    EXPECT_EQ(primer.price(f), QStringLiteral("12,5"));
}

TEST(PricedServiceForm, textsAndTotalFollowTheMode) {
    struct Case {
        PricedService service;
        core::BillingMode mode;
        bool marked;
        const char* label;
        const char* unit;
        const char* base;
        double total;
    };
    const Case cases[] = {
        {PricedService::painting, core::BillingMode::perM2, true, "Cena malowania za m² *", "zł/m²",
         "2.50 m² × stawka", 31.25},
        {PricedService::painting, core::BillingMode::perItem, false, "Cena malowania za sztukę",
         "zł/szt.", "4 szt. × stawka", 50.0},
        {PricedService::primer, core::BillingMode::perItem, true, "Cena podkładu za sztukę *",
         "zł/szt.", "4 szt. × stawka", 50.0},
        // Only per piece bills per piece; any other mode is per m².
        {PricedService::primer, core::BillingMode::perHour, false, "Cena podkładu za m²", "zł/m²",
         "2.50 m² × stawka", 31.25},
    };
    for (const Case& c : cases) {
        OrderPricingForm f;
        const PricedServiceForm rules(c.service);
        rules.setMode(f, c.mode);
        rules.setPrice(f, QStringLiteral("12,5"));
        EXPECT_EQ(rules.label(f, c.marked), QString::fromUtf8(c.label));
        EXPECT_EQ(rules.unit(f), QString::fromUtf8(c.unit));
        EXPECT_EQ(rules.baseLine(f, 4, 2.5), QString::fromUtf8(c.base));
        EXPECT_DOUBLE_EQ(rules.total(f, 4, 2.5), c.total) << c.label;
    }
}

TEST(BillingMode, theStoredTextReadsAsItsModeAndAnyOtherAsPerM2) {
    for (const auto mode :
         {core::BillingMode::perM2, core::BillingMode::perItem, core::BillingMode::perHour})
        EXPECT_EQ(core::billingModeFromText(core::billingModeText(mode)), mode);
    EXPECT_EQ(core::billingModeText(core::BillingMode::perItem), QStringLiteral("item"));
    EXPECT_EQ(core::billingModeText(core::BillingMode::perHour), QStringLiteral("hour"));
    EXPECT_EQ(core::billingModeText(core::BillingMode::perM2), QStringLiteral("m2"));
    EXPECT_EQ(core::billingModeFromText(QString()), core::BillingMode::perM2);
    EXPECT_EQ(core::billingModeFromText(QStringLiteral("Item")), core::BillingMode::perM2);
}

}  // namespace
}  // namespace korvina::orders
