#include "app/orders/order_pricing_edit.h"

#include "app/orders/pricing.h"

#include "app/platform/app_error.h"

#include <gtest/gtest.h>

#include <ctime>

namespace korvina::orders {
namespace {

core::Powder powder(const char* id, double unitCost, bool primer = false) {
    core::Powder p;
    p.id = QString::fromLatin1(id);
    p.quantityKg = 100;
    p.unitCost = unitCost;
    p.isPrimer = primer;
    return p;
}

const core::RecordList<core::Powder> kPowders{powder("top", 60), powder("cheap", 10),
                                              powder("primer", 20, true)};

core::Order order(double areaM2, int quantity = 1) {
    core::Order o;
    o.id = QStringLiteral("o1");
    o.customerId = QStringLiteral("c1");
    o.areaM2 = areaM2;
    o.quantity = quantity;
    o.receivedAt = QDateTime(QDate(2026, 2, 1), QTime(8, 0));
    return o;
}

OrderPricingForm form(const char* paintingPrice) {
    OrderPricingForm f;
    f.customerId = QStringLiteral("c1");
    f.paintingPrice = QString::fromLatin1(paintingPrice);
    return f;
}

TEST(OrderPricingEdit, checksTheFormInOrder) {
    struct Case {
        std::function<void(OrderPricingForm&)> edit;
        const char* message;  // nullptr: accepted
    };
    const Case cases[] = {
        {[](OrderPricingForm&) {}, nullptr},
        {[](OrderPricingForm& f) { f.paintingPrice = QStringLiteral("0"); },
         "Podaj cenę malowania za 1 m²."},
        {[](OrderPricingForm& f) {
             f.paintingMode = core::BillingMode::perItem;
             f.paintingPrice = QStringLiteral("abc");
         },
         "Podaj cenę malowania za 1 sztukę."},
        {[](OrderPricingForm& f) {
             f.surfacePreparation = true;
             f.surfacePreparationMode = core::BillingMode::perHour;
             f.surfacePreparationRate = QStringLiteral("50");
             f.paintingPrice = QStringLiteral("0");
         },
         "Podaj prawidłową stawkę i czas przygotowania elementu."},
        {[](OrderPricingForm& f) {
             f.sandblasting = true;
             f.sandblastingRate = QStringLiteral("0,0");
         },
         "Podaj prawidłową stawkę i czas piaskowania."},
        {[](OrderPricingForm& f) {
             f.primer = true;
             f.primerMode = core::BillingMode::perItem;
         },
         "Podaj cenę podkładu za 1 sztukę."},
        {[](OrderPricingForm& f) { f.primer = true; }, "Podaj cenę podkładu za 1 m²."},
    };
    for (const Case& c : cases) {
        OrderPricingForm f = form("20");
        c.edit(f);
        const auto message = checkOrderPricingForm(f);
        if (c.message) {
            EXPECT_EQ(message, QString::fromUtf8(c.message));
        } else {
            EXPECT_FALSE(message) << message->toStdString();
        }
    }
}

TEST(OrderPricingEdit, recomputesTheGrossRevenue) {
    OrderPricingForm vat = form("20");
    vat.addVat = true;
    EXPECT_DOUBLE_EQ(editedOrderPricing(order(10), vat, kPowders, 0.25, false).revenueGross, 246.0);
    EXPECT_DOUBLE_EQ(editedOrderPricing(order(10), form("20"), kPowders, 0.25, false).revenueGross,
                     200.0);

    OrderPricingForm mixed = form("15");
    mixed.paintingMode = core::BillingMode::perItem;
    mixed.primer = true;
    mixed.primerPrice = QStringLiteral("5");
    mixed.sandblasting = true;
    mixed.sandblastingMode = core::BillingMode::perHour;
    mixed.sandblastingRate = QStringLiteral("100");
    mixed.sandblastingHours = QStringLiteral("1,5");
    const core::Order edited = editedOrderPricing(order(2, 4), mixed, kPowders, 0.25, false);
    EXPECT_DOUBLE_EQ(edited.revenueGross, 220.0);
    EXPECT_DOUBLE_EQ(edited.paintingPricePerItem, 15.0);
    EXPECT_DOUBLE_EQ(edited.paintingPricePerM2, 0.0);
    EXPECT_DOUBLE_EQ(edited.sandblastingHourlyRate, 100.0);
    EXPECT_DOUBLE_EQ(edited.sandblastingPricePerM2, 0.0);
}

// Prices are kept in grosze, so the gross is reckoned from the prices as kept: the net shown
// from a stored order and its stored gross agree.
TEST(OrderPricingEdit, reckonsTheGrossFromPricesAsTheyAreStored) {
    OrderPricingForm f = form("12,345");
    f.addVat = true;
    f.sandblasting = true;
    f.sandblastingRate = QStringLiteral("2,005");
    const core::Order edited = editedOrderPricing(order(100), f, kPowders, 0.25, false);
    const core::Order kept = core::orderFromJson(core::orderToJson(edited));
    EXPECT_DOUBLE_EQ(kept.paintingPricePerM2, 12.35);
    EXPECT_DOUBLE_EQ(computeOrderTotals(kept).net, 1235.0 + 201.0);
    EXPECT_DOUBLE_EQ(edited.revenueGross, computeOrderTotals(kept).gross);
    EXPECT_DOUBLE_EQ(edited.revenueGross, 1766.28);

    // A price below half a grosz is no price.
    EXPECT_EQ(checkOrderPricingForm(form("0,004")),
              QStringLiteral("Podaj cenę malowania za 1 m²."));
}

TEST(OrderPricingEdit, refusesPowdersOfTheWrongKindEvenWithThePrimerOff) {
    OrderPricingForm f = form("20");
    f.topCoatPowderId = QStringLiteral("primer");
    EXPECT_THROW((void)editedOrderPricing(order(2), f, kPowders, 0.25, false), AppError);
    f.topCoatPowderId = QStringLiteral("top");
    f.primer = true;
    f.primerPrice = QStringLiteral("5");
    f.primerPowderId = QStringLiteral("cheap");
    try {
        (void)editedOrderPricing(order(2), f, kPowders, 0.25, false);
        ADD_FAILURE() << "accepted a top coat as primer";
    } catch (const AppError& e) {
        EXPECT_EQ(e.userMessage(),
                  QStringLiteral("Wybierz farbę podkładową. Farba nawierzchniowa nie może być "
                                 "użyta jako podkład."));
    }
}

TEST(OrderPricingEdit, movesPowderCostAndReservationsOfAnAcceptedOrder) {
    core::Order o = order(4);
    o.reservedPowderId = QStringLiteral("top");
    o.reservedPowderKg = 1.0;
    o.powderCost = 60.0;

    OrderPricingForm cheaper = form("20");
    cheaper.topCoatPowderId = QStringLiteral("cheap");
    const core::Order swapped = editedOrderPricing(o, cheaper, kPowders, 0.25, false);
    EXPECT_EQ(swapped.reservedPowderId, QStringLiteral("cheap"));
    EXPECT_DOUBLE_EQ(swapped.reservedPowderKg, 1.0);
    EXPECT_DOUBLE_EQ(swapped.powderCost, 10.0);

    const core::Order removed = editedOrderPricing(o, form("20"), kPowders, 0.25, false);
    EXPECT_FALSE(removed.reservedPowderId);
    EXPECT_DOUBLE_EQ(removed.reservedPowderKg, 0.0);
    EXPECT_DOUBLE_EQ(removed.powderCost, 0.0);

    // A stored cost below what the old reservation would cost never turns negative.
    o.powderCost = 5.0;
    EXPECT_DOUBLE_EQ(editedOrderPricing(o, cheaper, kPowders, 0.25, false).powderCost, 0.0);
}

TEST(OrderPricingEdit, aSettledOrderKeepsItsPowdersAndCost) {
    core::Order o = order(4);
    o.status = core::OrderStatus::painted;
    o.reservedPowderId = QStringLiteral("top");
    o.powderCost = 60.0;
    OrderPricingForm f = form("20");
    f.topCoatPowderId = QStringLiteral("cheap");

    const core::Order edited = editedOrderPricing(o, f, kPowders, 0.25, true);
    EXPECT_EQ(edited.reservedPowderId, QStringLiteral("top"));
    EXPECT_DOUBLE_EQ(edited.powderCost, 60.0);
    EXPECT_FALSE(pricingChanges(edited, false).contains("powder_cost"));

    core::AppData data;
    EXPECT_TRUE(orderPowdersSettled(data, o));
    o.status = core::OrderStatus::accepted;
    EXPECT_FALSE(orderPowdersSettled(data, o));
    data.coatingRecords.append(core::CoatingRecord{o.id, {}, 1.0, 1.0});
    EXPECT_TRUE(orderPowdersSettled(data, o));
}

TEST(OrderPricingEdit, anOrderWithoutDueDateKeepsNoneUnlessOneIsPicked) {
    const core::Order o = order(2);
    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0));
    OrderPricingForm f = orderPricingFormFor(o, kPowders);
    f.paintingPrice = QStringLiteral("20");
    EXPECT_FALSE(f.dueAt);
    EXPECT_EQ(orderDueDateRange(o, f, now).initial, now.date());
    EXPECT_FALSE(editedOrderPricing(o, f, kPowders, 0.25, false).dueAt);
    EXPECT_TRUE(pricingChanges(editedOrderPricing(o, f, kPowders, 0.25, false), true)
                    .at("due_at")
                    .is_null());

    f.dueAt = QDateTime(QDate(2026, 3, 9), QTime(0, 0));
    EXPECT_EQ(editedOrderPricing(o, f, kPowders, 0.25, false).dueAt, f.dueAt);
}

TEST(OrderPricingEdit, fillsTheFormFromTheOrder) {
    core::Order o = order(2);
    o.paintingBillingMode = QStringLiteral("item");
    o.paintingPricePerItem = 12.5;
    o.sandblastingBillingMode = QStringLiteral("hour");
    o.sandblastingHourlyRate = 80;
    o.requiresSandblasting = true;
    o.reservedPowderId = QStringLiteral("primer");  // not a top coat: not offered
    o.primerPowderId = QStringLiteral("primer");
    const OrderPricingForm f = orderPricingFormFor(o, kPowders);
    EXPECT_EQ(f.paintingPrice, QStringLiteral("12.50"));
    EXPECT_EQ(f.sandblastingRate, QStringLiteral("80.00"));
    EXPECT_EQ(f.sandblastingHours, QString());
    EXPECT_FALSE(f.topCoatPowderId);
    EXPECT_EQ(f.primerPowderId, QStringLiteral("primer"));
    const DayRange range = orderDueDateRange(o, f, QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
    EXPECT_EQ(range.first, QDate(2026, 2, 1));
    EXPECT_EQ(range.last, QDate(2026, 3, 1).addDays(730));
}

// A member without the price right sees no price field: whatever the hidden texts hold, the
// order keeps its stored prices and gross, and only the hours of an hourly service are asked.
TEST(OrderPricingEdit, withoutThePriceRightTheStoredPricesStay) {
    core::Order o = order(10);
    o.paintingPricePerM2 = 40;
    o.addVat = true;
    o.revenueGross = 492;
    o.sandblastingBillingMode = QStringLiteral("hour");
    o.sandblastingHourlyRate = 90;
    OrderPricingForm f = orderPricingFormFor(o, kPowders);
    f.pricesHidden = true;
    f.paintingPrice.clear();
    f.addVat = false;
    f.sandblasting = true;
    f.notes = QStringLiteral("Ostrożnie");
    EXPECT_EQ(checkOrderPricingForm(f),
              QStringLiteral("Podaj prawidłową stawkę i czas piaskowania."));
    f.sandblastingHours = QStringLiteral("2");
    EXPECT_EQ(checkOrderPricingForm(f), std::nullopt);

    const core::Order edited = editedOrderPricing(o, f, kPowders, 0.25, false);
    EXPECT_DOUBLE_EQ(edited.paintingPricePerM2, 40.0);
    EXPECT_TRUE(edited.addVat);
    EXPECT_DOUBLE_EQ(edited.sandblastingHourlyRate, 90.0);
    EXPECT_DOUBLE_EQ(edited.revenueGross, 492.0);
    EXPECT_TRUE(edited.requiresSandblasting);
    EXPECT_DOUBLE_EQ(edited.sandblastingHours, 2.0);
    EXPECT_EQ(edited.notes, QStringLiteral("Ostrożnie"));
    const auto sent = pricingChanges(edited, false);
    EXPECT_DOUBLE_EQ(sent.at("revenue_gross").as_double(), 492.0);
    EXPECT_DOUBLE_EQ(sent.at("painting_price_per_m2").as_double(), 40.0);
}

// The picker and "Termin:" use the shop's local day: an order due just after local midnight
// is not shown on the day before.
TEST(OrderPricingEdit, theDueDateRangeUsesLocalDays) {
    const QByteArray before = qgetenv("TZ");
    qputenv("TZ", "Europe/Warsaw");
    tzset();
    core::Order o = order(2);
    o.receivedAt = QDateTime(QDate(2026, 2, 28), QTime(23, 30), Qt::UTC);
    OrderPricingForm f = orderPricingFormFor(o, kPowders);
    f.dueAt = QDateTime(QDate(2026, 3, 9), QTime(23, 15), Qt::UTC);
    const DayRange range =
        orderDueDateRange(o, f, QDateTime(QDate(2026, 3, 1), QTime(23, 45), Qt::UTC));
    EXPECT_EQ(range.first, QDate(2026, 3, 1));
    EXPECT_EQ(range.initial, QDate(2026, 3, 10));
    EXPECT_EQ(range.last, QDate(2026, 3, 2).addDays(730));
    if (before.isNull()) {
        qunsetenv("TZ");
    } else {
        qputenv("TZ", before);
    }
    tzset();
}

TEST(OrderPricingEdit, sendsTheTwentyTwoColumnsAndThePowderCostThatChanged) {
    const core::Order edited = editedOrderPricing(order(2), form("20"), kPowders, 0.25, false);
    const json::object changes = pricingChanges(edited, true);
    QStringList keys;
    for (const auto& kv : changes) keys.append(QString::fromUtf8(kv.key().data(), kv.key().size()));
    EXPECT_EQ(keys.size(), 23);
    EXPECT_EQ(keys.front(), QStringLiteral("customer_id"));
    EXPECT_EQ(keys.at(21), QStringLiteral("primer_price_per_item"));
    EXPECT_EQ(keys.back(), QStringLiteral("powder_cost"));
}

}  // namespace
}  // namespace korvina::orders
