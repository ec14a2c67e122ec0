/*
 * Calls the three order stage functions directly on hand-built orders, powder lists and a fixed
 * time, with no stored state or queue behind them. Booking a painting either throws an AppError
 * carrying a user message or returns the powder to take, a coating record and the changed order.
 * The stage change yields a changed copy of the order, and the follow-up tells what to offer the
 * user after it. The orders start with a reservation, a labour cost and a collected time, so that
 * a test can tell a value that was kept from one that was cleared.
 */
#include "app/orders/order_stage.h"

#include "app/platform/app_error.h"

#include <gtest/gtest.h>

namespace korvina::orders {
namespace {

core::Powder powder(const char* id, double kg, double unitCost, bool primer = false) {
    core::Powder p;
    p.id = QString::fromLatin1(id);
    p.name = QStringLiteral("Farba ") + p.id;
    p.quantityKg = kg;
    p.unitCost = unitCost;
    p.isPrimer = primer;
    return p;
}

// Starts with a collected time and a reserved weight, although nothing is painted yet, so that
// clearing either of them shows up in a result.
core::Order paintable(double areaM2) {
    core::Order o;
    o.id = QStringLiteral("o1");
    o.areaM2 = areaM2;
    o.reservedPowderId = QStringLiteral("top");
    o.reservedPowderKg = 1.0;
    o.laborCost = 35.0;
    o.collectedAt = QDateTime(QDate(2026, 1, 1), QTime(9, 0));
    return o;
}

// For the 4 m² used below these rates give 4 × 0.25 = 1 kg of powder per coat and 4 × 2.5 = 10 of
// energy cost.
core::CompanySettings company() {
    core::CompanySettings c;
    c.powderKgPerM2 = 0.25;
    c.fuelCostPerM2 = 2.5;
    c.fuelUnit = QStringLiteral("kWh");
    return c;
}

const QDateTime kNow(QDate(2026, 3, 1), QTime(10, 0));

TEST(BookOrderPainting, refusesWhatCannotBeBookedWithTheTextOfTheFirstFailedCheck) {
    struct Case {
        const char* name;
        std::function<void(core::Order&)> edit;
        core::RecordList<core::Powder> powders;
        const char* message;
    };
    const Case cases[] = {
        {"no top coat",
         [](core::Order& o) { o.reservedPowderId.reset(); },
         {powder("top", 10, 1)},
         "Zlecenie nie ma przypisanej farby nawierzchniowej."},
        {"top coat gone",
         [](core::Order&) {},
         {powder("other", 10, 1)},
         "Przypisana farba nie istnieje już w magazynie."},
        {"primer required, none assigned",
         [](core::Order& o) { o.requiresPrimer = true; },
         {powder("top", 10, 1)},
         "Zlecenie wymaga podkładu, ale nie ma przypisanej farby podkładowej."},
        // 4 m² × 0.25 = 1 kg; 0.9996 + 0.000001 < 1, both shown rounded.
        {"just short",
         [](core::Order&) {},
         {powder("top", 0.9996, 60)},
         "Za mało farby Farba top. Potrzeba 1.000 kg, dostępne 1.000 kg."},
        {"one powder for both coats",
         [](core::Order& o) {
             // Both coats draw on the same powder, so their needs must be added before the stock
             // is compared: 1 + 1 = 2 kg against 1.5 kg. Checked one coat at a time, each would
             // seem to fit.
             o.requiresPrimer = true;
             o.primerPowderId = QStringLiteral("top");
         },
         {powder("top", 1.5, 60)},
         "Za mało farby Farba top. Potrzeba 2.000 kg, dostępne 1.500 kg."},
    };
    for (const Case& c : cases) {
        // A fresh order for each case, so that one edit cannot leak into the next.
        core::Order order = paintable(4.0);
        c.edit(order);
        try {
            (void)bookOrderPainting(order, c.powders, company(), kNow);
            // Reached when the booking returns normally, which would mean that a refused case was
            // accepted.
            ADD_FAILURE() << c.name << ": booked";
        } catch (const AppError& e) {
            EXPECT_EQ(e.userMessage(), QString::fromUtf8(c.message)) << c.name;
        }
    }
}

TEST(BookOrderPainting, takesThePowderSetsTheCostsAndKeepsTheLabourCost) {
    core::Order order = paintable(4.0);
    order.requiresPrimer = true;
    order.primerPowderId = QStringLiteral("primer");
    order.primerPowderKg = 1.0;
    // The top coat stock is exactly the 1 kg needed: an equal amount is enough, and the booking
    // may empty the powder.
    const core::RecordList<core::Powder> powders{powder("top", 1.0, 60),
                                                 powder("primer", 3.0, 20, true)};

    const PaintingBooking b = bookOrderPainting(order, powders, company(), kNow);

    // The list is compared in order: top coat first, then primer.
    EXPECT_EQ(b.takes,
              (QList<PowderTake>{{QStringLiteral("top"), 1.0}, {QStringLiteral("primer"), 1.0}}));
    EXPECT_EQ(b.record.orderId, order.id);
    EXPECT_EQ(b.record.createdAt, kNow);
    EXPECT_DOUBLE_EQ(b.record.areaM2, 4.0);
    // The record counts 1 kg, the top coat's share, and not the 2 kg that both coats take
    // together.
    EXPECT_DOUBLE_EQ(b.record.powderUsedKg, 1.0);
    EXPECT_EQ(b.order.status, core::OrderStatus::painted);
    EXPECT_FALSE(b.order.collectedAt);
    // 1 kg × 60 for the top coat plus 1 kg × 20 for the primer.
    EXPECT_DOUBLE_EQ(b.order.powderCost, 80.0);
    EXPECT_DOUBLE_EQ(b.order.energyCost, 10.0);
    EXPECT_DOUBLE_EQ(b.order.laborCost, 35.0);
    EXPECT_EQ(b.order.fuelUnit, QStringLiteral("kWh"));
    // Painting ends the reserved weights but keeps the powder ids, so the order still tells which
    // powders it was painted with.
    EXPECT_DOUBLE_EQ(b.order.reservedPowderKg, 0.0);
    EXPECT_DOUBLE_EQ(b.order.primerPowderKg, 0.0);
    EXPECT_EQ(b.order.reservedPowderId, order.reservedPowderId);
    EXPECT_EQ(b.order.primerPowderId, order.primerPowderId);
}

TEST(OrderWithStage, collectedSetsTheTimeAndEndsReservationsOfAnUnpaintedOrder) {
    core::Order order = paintable(2.0);
    order.primerPowderId = QStringLiteral("primer");
    order.primerPowderKg = 0.5;

    // The last argument tells whether the order has been painted. With false, collecting drops
    // both powder ids and both weights.
    const core::Order unpainted = orderWithStage(order, core::OrderStatus::collected, kNow, false);
    EXPECT_EQ(unpainted.collectedAt, kNow);
    EXPECT_FALSE(unpainted.reservedPowderId);
    EXPECT_FALSE(unpainted.primerPowderId);
    EXPECT_DOUBLE_EQ(unpainted.reservedPowderKg + unpainted.primerPowderKg, 0.0);

    // With true the powder has been used, so the same stage leaves the powder ids and weights in
    // place.
    const core::Order painted = orderWithStage(order, core::OrderStatus::collected, kNow, true);
    EXPECT_EQ(painted.reservedPowderId, order.reservedPowderId);
    EXPECT_DOUBLE_EQ(painted.primerPowderKg, 0.5);

    // Going back to accepted clears the collected time but keeps the reservation even with false:
    // it is collecting that ends it.
    const core::Order back = orderWithStage(order, core::OrderStatus::accepted, kNow, false);
    EXPECT_FALSE(back.collectedAt);
    EXPECT_EQ(back.reservedPowderId, order.reservedPowderId);
}

TEST(StageFollowUp, offersPaymentForCollectedClientOrdersAndCostsForPaintedOnes) {
    core::Order client = paintable(1.0);
    client.powderCost = 12.5;
    client.energyCost = 3.0;
    // Copied once the costs are set, so the two orders differ in isInternal alone.
    core::Order internal = client;
    internal.isInternal = true;

    const StageFollowUp collected = stageFollowUp(client, core::OrderStatus::collected);
    EXPECT_TRUE(collected.openPayment);
    EXPECT_FALSE(collected.message);
    EXPECT_FALSE(stageFollowUp(internal, core::OrderStatus::collected).openPayment);

    const StageFollowUp painted = stageFollowUp(client, core::OrderStatus::painted);
    // Amounts are written with two decimals and a point: 12.5 becomes 12.50.
    EXPECT_EQ(painted.message,
              QStringLiteral("Koszty policzone: farba 12.50 zł, paliwo/energia 3.00 zł."));
    EXPECT_TRUE(painted.openClientMessage);
    // Own production gets a fixed text without costs, and no message to a client is offered.
    const StageFollowUp own = stageFollowUp(internal, core::OrderStatus::painted);
    EXPECT_EQ(own.message, QString::fromUtf8(kInternalPaintedMessage));
    EXPECT_FALSE(own.openClientMessage);
}

}  // namespace
}  // namespace korvina::orders
