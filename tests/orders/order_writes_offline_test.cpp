// The order writes on a state without a connection: every change is queued in the order the
// backend must see it, and the local records change as they will after the replay.
#include "app/core/app_state.h"
#include "app/core/sign_out.h"
#include "app/orders/new_order.h"
#include "app/orders/order_elements.h"
#include "app/orders/order_payments.h"
#include "app/orders/order_photos.h"
#include "app/orders/order_pricing_edit.h"
#include "app/orders/order_stage.h"
#include "app/orders/order_writes.h"
#include "app/orders/photo_gallery.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

#include <QFile>

#include <gtest/gtest.h>

namespace korvina::orders {
namespace {

using json::object;

// Gives each test a fresh state in a temporary directory, with a clock that stands still, two
// powders and an owner as the member. Tests usually create an order, clear the queue that this
// filled, make one change, and then compare the queued operations with the local records.
class OfflineOrderWrites : public test::TempDirTest {
protected:
    void SetUp() override {
        // The base class goes first, because the path of the data file below lies in its temporary
        // directory.
        TempDirTest::SetUp();
        state =
            std::make_unique<core::AppState>(path(QStringLiteral("korvina_data_v2.json")), clock);
        state->change([](core::AppData& d) {
            // The company id also becomes the first part of the storage path of a photo.
            d.company.companyId = QStringLiteral("company-1");
            d.syncedUserId = QStringLiteral("u1");
            d.company.powderKgPerM2 = 0.25;
            d.company.fuelCostPerM2 = 2.0;
            // An owner may do all that the set-up of the tests needs; setMember later narrows the
            // rights where a refusal is wanted.
            d.member.memberRole = core::MemberRole::Owner;
            d.powders = {powder("top", 10.0, 60.0, false), powder("primer", 10.0, 20.0, true)};
        });
    }

    static core::Powder powder(const char* id, double kg, double unitCost, bool primer) {
        core::Powder p;
        p.id = QString::fromLatin1(id);
        p.name = p.id;
        p.quantityKg = kg;
        p.unitCost = unitCost;
        p.isPrimer = primer;
        return p;
    }

    // An accepted order of 4 m² with 1 kg of each powder reserved.
    core::Order newOrder() const {
        core::Order o;
        o.id = QStringLiteral("order-1");
        o.customerId = QStringLiteral("c1");
        o.itemName = QStringLiteral("Brama");
        o.quantity = 1;
        o.areaM2 = 4.0;
        o.ralColor = QStringLiteral("RAL 9005");
        o.receivedAt = clock.now();
        o.reservedPowderId = QStringLiteral("top");
        o.reservedPowderKg = 1.0;
        o.requiresPrimer = true;
        o.primerPowderId = QStringLiteral("primer");
        o.primerPowderKg = 1.0;
        // 1 kg × 60 for the top coat plus 1 kg × 20 for the primer. The gross revenue stays unset,
        // so payment tests must give the order a price first.
        o.powderCost = 80.0;
        o.paintingPricePerM2 = 20.0;
        return o;
    }

    // Goes through the real createOrder, so the queue afterwards holds the creation and its
    // reservations. Call clearQueue before checking what a later change queues.
    core::Order created() { return test::waitFor(createOrder(*state, newOrder())).order; }

    // The types come in queue order, oldest first, which is the order of the replay, so comparing
    // the whole list also checks the sequence.
    QStringList queuedTypes() const {
        QStringList types;
        for (const object& op : state->data().pendingOperations) {
            types.append(base::toQString(op.at("type").as_string()));
        }
        return types;
    }
    // The reference points into the state's queue: read it before the next write or clearQueue,
    // which may move or destroy the operation. The index must exist, so check queuedTypes first.
    const object& queuedPayload(int index) const {
        return state->data().pendingOperations.at(index).at("payload").as_object();
    }
    void clearQueue() {
        state->change([](core::AppData& d) { d.pendingOperations.clear(); });
    }
    // Returns a copy, which later writes do not change; call it again after each write. The order
    // must exist, as the result of the search is dereferenced without a check.
    core::Order stored(const QString& id = QStringLiteral("order-1")) const {
        return *findOrder(*state, id);
    }
    // Replaces the owner with a worker, whose two rights are set separately: editing orders, and
    // managing own production.
    void setMember(bool editOrders, bool internalProduction) {
        state->change([&](core::AppData& d) {
            d.member.memberRole = core::MemberRole::Worker;
            d.member.canEditOrders = editOrders;
            d.member.canManageInternalProduction = internalProduction;
        });
    }

    // Declared before the state that is built with it, so it is destroyed after the state. Since
    // it does not advance by itself, times can be compared for equality.
    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
    std::unique_ptr<core::AppState> state;
};

TEST_F(OfflineOrderWrites, aNewOrderIsNumberedListedAndQueuedWithItsReservations) {
    // The highest number so far is 0041 in the year of the clock, so the new order must become
    // 0042.
    state->change([](core::AppData& d) {
        core::Order earlier;
        earlier.id = QStringLiteral("earlier");
        earlier.number = QStringLiteral("ZL/2026/0041");
        d.orders = {earlier};
    });
    NewOrderForm form;
    // The spaces around the name and the numbers given as text are what a dialog would deliver. No
    // colour is entered, which leads to the placeholder colour checked below.
    form.itemName = QStringLiteral(" Brama ");
    form.quantity = QStringLiteral("1");
    form.area = QStringLiteral("4");
    form.pricing.customerId = QStringLiteral("c1");
    form.pricing.paintingPrice = QStringLiteral("20");
    form.pricing.topCoatPowderId = QStringLiteral("top");
    form.pricing.primer = true;
    form.pricing.primerPrice = QStringLiteral("5");
    form.pricing.primerPowderId = QStringLiteral("primer");
    const CreatedOrder result =
        test::waitFor(saveNewOrderFromDialog(*state, form, QStringLiteral("Właściciel")));

    // Without a connection the order counts as not sent, yet this is no failure: no reservation
    // warning is raised either.
    EXPECT_FALSE(result.sent);
    EXPECT_FALSE(result.reservationWarning);
    EXPECT_EQ(result.order.number, QStringLiteral("ZL/2026/0042"));
    EXPECT_EQ(result.order.ralColor, QStringLiteral("Kolor do ustalenia"));
    // 4 m² × (20 for painting + 5 for the primer) = 100.
    EXPECT_DOUBLE_EQ(result.order.revenueGross, 100.0);
    // New orders go to the front of the list, ahead of the earlier one.
    EXPECT_EQ(state->data().orders.front(), result.order);
    ASSERT_EQ(result.order.items.size(), 1);
    // The creation must come first, because both reservations refer to an order that the backend
    // has to know by then.
    EXPECT_EQ(queuedTypes(),
              (QStringList{"create_order", "reserve_order_powder", "reserve_order_primer_powder"}));
    const object& order = queuedPayload(0).at("order").as_object();
    // The cost is worked out from the form: 4 m² × 0.25 = 1 kg per coat, so 1 × 60 + 1 × 20 = 80.
    EXPECT_DOUBLE_EQ(order.at("powder_cost").to_number<double>(), 80.0);
    EXPECT_EQ(queuedPayload(0).at("items").as_array().size(), 1u);
    EXPECT_EQ(queuedPayload(1).at("target_powder_id").as_string(), "top");
    EXPECT_EQ(state->syncMessage(),
              QStringLiteral("Tryb offline — zmiany oczekują na synchronizację."));
    // The change has also been written to disk, so the queue does not live in memory alone.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("korvina_data_v2.json"))));
}

TEST_F(OfflineOrderWrites, rulesRefuseANewOrderBeforeAnythingIsQueued) {
    struct Case {
        const char* name;
        std::function<void(core::Order&)> edit;
        const char* message;
    };
    const Case cases[] = {
        {"primer as top coat",
         [](core::Order& o) { o.reservedPowderId = QStringLiteral("primer"); }, kTopCoatKindError},
        {"top coat as primer", [](core::Order& o) { o.primerPowderId = QStringLiteral("top"); },
         kPrimerKindError},
        {"own production without the right", [](core::Order& o) { o.isInternal = true; },
         kNoInternalProductionRight},
    };
    // The member may edit orders but not own production. The third case needs this; the first two
    // must fail on the kind of powder.
    setMember(true, false);
    for (const Case& c : cases) {
        core::Order order = newOrder();
        c.edit(order);
        try {
            (void)test::waitFor(createOrder(*state, order));
            ADD_FAILURE() << c.name << ": stored";
        } catch (const AppError& e) {
            EXPECT_EQ(e.userMessage(), QString::fromUtf8(c.message)) << c.name;
        }
    }
    // A refusal leaves neither a local order nor a queued operation, so a failed case cannot
    // affect the next one.
    EXPECT_TRUE(state->data().orders.isEmpty());
    EXPECT_TRUE(queuedTypes().isEmpty());
}

TEST_F(OfflineOrderWrites, deletingQueuesBothReleasesBeforeTheRowAndNeedsTheRight) {
    const core::Order order = created();
    clearQueue();

    setMember(false, false);
    EXPECT_EQ(test::waitFor(deleteOrder(*state, order)), QString::fromUtf8(kNoEditOrdersRight));
    // A local copy with the flag set; the stored order stays a client order. The refusals below
    // thus depend on the order handed in.
    core::Order internal = order;
    internal.isInternal = true;
    setMember(true, false);
    EXPECT_EQ(test::waitFor(deleteOrder(*state, internal)),
              QString::fromUtf8(kNoInternalProductionRight));
    EXPECT_EQ(test::waitFor(recordQualityIssue(*state, internal, kIssueDefect, "", 0, 0)),
              QString::fromUtf8(kNoInternalProductionRight));
    // None of the three refusals has queued or removed anything, so the deletion below starts from
    // the full order.
    EXPECT_TRUE(queuedTypes().isEmpty());
    EXPECT_EQ(state->data().orders.size(), 1);

    // The member is still a worker without the right to own production: for a client order the
    // right to edit is enough.
    EXPECT_EQ(test::waitFor(deleteOrder(*state, order)), std::nullopt);
    // A release is a reservation with a null target. Both come before the delete, while the order
    // they refer to still exists.
    EXPECT_EQ(queuedTypes(),
              (QStringList{"reserve_order_powder", "reserve_order_primer_powder", "delete"}));
    EXPECT_TRUE(queuedPayload(0).at("target_powder_id").is_null());
    EXPECT_EQ(queuedPayload(2).at("table").as_string(), "orders");
    EXPECT_TRUE(state->data().orders.isEmpty());
}

TEST_F(OfflineOrderWrites, paintingIsBookedOnceAndKeepsTheLabourCost) {
    core::Order order = created();
    // Set on the stored order after its creation, to show that booking fills in the powder and
    // energy costs and leaves this one alone.
    state->change([](core::AppData& d) { d.orders.front().laborCost = 35.0; });
    clearQueue();

    EXPECT_EQ(test::waitFor(changeOrderStatus(*state, order.id, core::OrderStatus::painted)),
              std::nullopt);
    // Going back to accepted does not undo the booking: the stock stays reduced and the coating
    // record stays.
    EXPECT_EQ(test::waitFor(changeOrderStatus(*state, order.id, core::OrderStatus::accepted)),
              std::nullopt);
    EXPECT_EQ(test::waitFor(changeOrderStatus(*state, order.id, core::OrderStatus::painted)),
              std::nullopt);

    // The second move to painted is an ordinary patch, because the painting was already booked.
    // Booking it again would take the powder twice and leave 8 kg instead of 9.
    EXPECT_EQ(queuedTypes(),
              (QStringList{"complete_order_painting", "patch_order", "patch_order"}));
    EXPECT_DOUBLE_EQ(state->data().powders.at(0).quantityKg, 9.0);
    EXPECT_DOUBLE_EQ(state->data().powders.at(1).quantityKg, 9.0);
    EXPECT_EQ(state->data().coatingRecords.size(), 1);
    const core::Order painted = stored();
    EXPECT_EQ(painted.status, core::OrderStatus::painted);
    EXPECT_DOUBLE_EQ(painted.powderCost, 80.0);
    // 4 m² × 2.0 fuel cost per m².
    EXPECT_DOUBLE_EQ(painted.energyCost, 8.0);
    EXPECT_DOUBLE_EQ(painted.laborCost, 35.0);
}

// The backend turns down a stage change of own production from a member without its right:
// offline nothing is booked or queued that its replay would then refuse.
TEST_F(OfflineOrderWrites, aStageChangeNeedsTheRightToChangeTheOrder) {
    core::Order internal = newOrder();
    internal.isInternal = true;
    // Own production has no customer. The order is created while the member is still the owner,
    // since the worker set below could not do it.
    internal.customerId.clear();
    test::waitFor(createOrder(*state, internal));
    clearQueue();
    setMember(true, false);
    // Painting is queued as a booking and collecting as a patch, so both ways must check the
    // right.
    for (const core::OrderStatus stage :
         {core::OrderStatus::painted, core::OrderStatus::collected}) {
        EXPECT_EQ(test::waitFor(changeOrderStatus(*state, internal.id, stage)),
                  QString::fromUtf8(kNoInternalProductionRight));
    }
    EXPECT_TRUE(queuedTypes().isEmpty());
    EXPECT_DOUBLE_EQ(state->data().powders.at(0).quantityKg, 10.0);
    EXPECT_TRUE(state->data().coatingRecords.isEmpty());
    EXPECT_EQ(stored().status, core::OrderStatus::accepted);

    // With the right added, the same call books the painting, so it was the missing right that
    // stopped it before.
    setMember(true, true);
    EXPECT_EQ(test::waitFor(changeOrderStatus(*state, internal.id, core::OrderStatus::painted)),
              std::nullopt);
    EXPECT_EQ(queuedTypes(), QStringList{"complete_order_painting"});
}

TEST_F(OfflineOrderWrites, aFailedPaintingCheckChangesNothing) {
    const core::Order order = created();
    // Lowered after the order was created: 0.5 kg is left against the 4 × 0.25 = 1 kg that the
    // painting needs.
    state->change([](core::AppData& d) { d.powders[0].quantityKg = 0.5; });
    clearQueue();
    const auto message =
        test::waitFor(changeOrderStatus(*state, order.id, core::OrderStatus::painted));
    EXPECT_EQ(message, QStringLiteral("Za mało farby top. Potrzeba 1.000 kg, dostępne 0.500 kg."));
    // The message is both returned to the caller and kept as the state's last error.
    EXPECT_EQ(state->lastError(), message);
    EXPECT_TRUE(queuedTypes().isEmpty());
    EXPECT_TRUE(state->data().coatingRecords.isEmpty());
    EXPECT_EQ(stored().status, core::OrderStatus::accepted);
}

TEST_F(OfflineOrderWrites, collectingAnUnpaintedOrderSendsTheTimeAndGivesThePowderBack) {
    const core::Order order = created();
    clearQueue();
    EXPECT_EQ(test::waitFor(changeOrderStatus(*state, order.id, core::OrderStatus::collected)),
              std::nullopt);
    // The patch is the sole operation: the reservations end locally without release operations of
    // their own, unlike in a deletion. The assertion stops the test here if the queue differs,
    // before the payload is read.
    ASSERT_EQ(queuedTypes(), QStringList{"patch_order"});
    const object& changes = queuedPayload(0).at("changes").as_object();
    EXPECT_EQ(changes.at("status").as_string(), "collected");
    // The time travels as ISO text, so it is parsed back before it is compared with the clock.
    EXPECT_EQ(base::parseIsoDateTime(base::toQString(changes.at("collected_at").as_string())),
              clock.now());
    const core::Order collected = stored();
    EXPECT_EQ(collected.collectedAt, clock.now());
    EXPECT_FALSE(collected.reservedPowderId);
    EXPECT_FALSE(collected.primerPowderId);
}

TEST_F(OfflineOrderWrites, aFullPaymentMarksTheOrderPaid) {
    core::Order order = created();
    // The order is created with no price. It gets one here and is then read again, because the
    // payment function is handed the order itself.
    state->change([](core::AppData& d) { d.orders.front().revenueGross = 150.0; });
    order = stored();
    clearQueue();
    EXPECT_EQ(test::waitFor(saveOrderPayment(*state, order, 150.0, QDate(2026, 3, 20))),
              std::nullopt);
    EXPECT_EQ(stored().paymentStatus, core::PaymentStatus::Paid);
    EXPECT_EQ(stored().paymentDueAt, QDate(2026, 3, 20));
    const object& changes = queuedPayload(0).at("changes").as_object();
    EXPECT_EQ(changes.at("payment_status").as_string(), "paid");

    // The amount is the total paid so far and not an addition: 0 after 150 makes the order unpaid.
    // A missing due date likewise clears the stored one.
    EXPECT_EQ(test::waitFor(saveOrderPayment(*state, stored(), 0.0, std::nullopt)), std::nullopt);
    EXPECT_EQ(stored().paymentStatus, core::PaymentStatus::Unpaid);
    EXPECT_FALSE(stored().paymentDueAt);

    OrderSettlement s;
    s.revenueGross = 150;
    s.laborCost = 40;
    // A settlement also replaces the powder cost: it is not set here, so the stored cost becomes 0
    // while the labour cost becomes 40.
    EXPECT_EQ(test::waitFor(saveOrderSettlement(*state, stored(), s)), std::nullopt);
    EXPECT_DOUBLE_EQ(stored().laborCost, 40.0);
    EXPECT_DOUBLE_EQ(stored().powderCost, 0.0);
}

// A paid order whose price goes up owes the difference, and one whose price falls to what was
// paid is paid: the status goes with the new gross, locally and to the backend.
TEST_F(OfflineOrderWrites, aNewGrossKeepsThePaymentStatusTrue) {
    core::Order order = created();
    ASSERT_DOUBLE_EQ(order.revenueGross, 0.0);
    clearQueue();
    OrderPricingForm form = orderPricingFormFor(order, state->data().powders);
    // Without the primer the price is area × painting price alone, which keeps the sums below
    // simple. This also releases the primer before the queue is cleared, so each later save adds
    // one operation and the payload indexes 0, 1 and 2 match the three saves.
    form.primer = false;
    form.paintingPrice = QStringLiteral("25");  // 4 m² × 25 = 100 zł
    ASSERT_EQ(test::waitFor(saveOrderPricing(*state, order, form)), std::nullopt);
    ASSERT_EQ(test::waitFor(saveOrderPayment(*state, stored(), 100.0, std::nullopt)), std::nullopt);
    ASSERT_EQ(stored().paymentStatus, core::PaymentStatus::Paid);
    clearQueue();

    // 4 m² × 30 = 120 with 100 paid leaves 20 open, so the status falls from paid to partial.
    form.paintingPrice = QStringLiteral("30");
    EXPECT_EQ(test::waitFor(saveOrderPricing(*state, stored(), form)), std::nullopt);
    EXPECT_DOUBLE_EQ(stored().revenueGross, 120.0);
    EXPECT_EQ(stored().paymentStatus, core::PaymentStatus::Partial);
    EXPECT_EQ(queuedPayload(0).at("changes").at("payment_status").as_string(), "partial");

    OrderSettlement s;
    // The gross now equals the 100 already paid, so the order is paid again without a new payment.
    s.revenueGross = 100;
    EXPECT_EQ(test::waitFor(saveOrderSettlement(*state, stored(), s)), std::nullopt);
    EXPECT_EQ(stored().paymentStatus, core::PaymentStatus::Paid);
    EXPECT_EQ(queuedPayload(1).at("changes").at("payment_status").as_string(), "paid");

    // An edit that leaves the gross as it is sends no payment status.
    form.notes = QStringLiteral("Odbiór po 15");
    // 4 m² × 25 = 100, the gross that the settlement has just stored, so just the notes differ.
    form.paintingPrice = QStringLiteral("25");
    EXPECT_EQ(test::waitFor(saveOrderPricing(*state, stored(), form)), std::nullopt);
    EXPECT_FALSE(queuedPayload(2).at("changes").as_object().contains("payment_status"));
}

TEST_F(OfflineOrderWrites, editingMovesReservationsOnlyWhileThePowderIsNotUsed) {
    const core::Order order = created();
    clearQueue();
    OrderPricingForm form = orderPricingFormFor(order, state->data().powders);
    // Dropping the primer queues its release after the patch. The top coat stays the same, so no
    // operation is queued for it.
    form.primer = false;
    EXPECT_EQ(test::waitFor(saveOrderPricing(*state, order, form)), std::nullopt);
    EXPECT_EQ(queuedTypes(), (QStringList{"patch_order", "reserve_order_primer_powder"}));
    // The cost of the top coat alone remains: 1 kg × 60.
    EXPECT_DOUBLE_EQ(queuedPayload(0).at("changes").at("powder_cost").to_number<double>(), 60.0);
    EXPECT_FALSE(stored().primerPowderId);
    EXPECT_FALSE(stored().dueAt);

    // From here on the powder has left the stock, and the order's powder ids record what was used.
    ASSERT_EQ(test::waitFor(changeOrderStatus(*state, order.id, core::OrderStatus::painted)),
              std::nullopt);
    clearQueue();
    // Taking away the top coat now has no effect: the save goes through, but the powder id and its
    // cost stay as booked, and no reservation operation is queued.
    form.topCoatPowderId.reset();
    EXPECT_EQ(test::waitFor(saveOrderPricing(*state, stored(), form)), std::nullopt);
    EXPECT_EQ(queuedTypes(), QStringList{"patch_order"});
    EXPECT_FALSE(queuedPayload(0).at("changes").as_object().contains("powder_cost"));
    EXPECT_EQ(stored().reservedPowderId, QStringLiteral("top"));
    EXPECT_DOUBLE_EQ(stored().powderCost, 60.0);
}

TEST_F(OfflineOrderWrites, elementChangesUpdateTheOrdersSummary) {
    const core::Order order = created();
    clearQueue();
    core::OrderItem gate;
    gate.name = QStringLiteral("Furtka");
    gate.quantity = 2;
    gate.areaM2 = 1.5;
    gate.ralColor = QStringLiteral("RAL 7016");
    // The order already has one element, made from its own fields at creation, so this becomes the
    // second.
    test::waitFor(addOrderElement(*state, order, gate));
    EXPECT_EQ(stored().itemName, QStringLiteral("Brama i 1 więcej"));
    EXPECT_EQ(stored().quantity, 3);
    // 4 + 1.5: an element's area counts once and is not multiplied by its quantity of 2, which
    // would give 7.
    EXPECT_DOUBLE_EQ(stored().areaM2, 5.5);
    EXPECT_EQ(stored().ralColor, QStringLiteral("RAL 9005, RAL 7016"));

    // Read back from the stored order, because the update and the deletion find the element by the
    // id it was saved with.
    core::OrderItem added = stored().items.back();
    added.areaM2 = 2.0;
    test::waitFor(updateOrderElement(*state, stored(), added));
    EXPECT_DOUBLE_EQ(stored().areaM2, 6.0);
    test::waitFor(deleteOrderElement(*state, stored(), added));
    EXPECT_EQ(stored().itemName, QStringLiteral("Brama"));
    EXPECT_DOUBLE_EQ(stored().areaM2, 4.0);

    // An element that was never saved has nothing to delete at the backend, so this call adds
    // nothing to the three operations below.
    core::OrderItem unsaved;
    test::waitFor(deleteOrderElement(*state, stored(), unsaved));
    // Just the element rows are queued. The order's name, quantity, area and colours are
    // recomputed locally, with no patch of the order.
    EXPECT_EQ(queuedTypes(), (QStringList{"upsert", "upsert", "delete"}));
    EXPECT_EQ(queuedPayload(0).at("table").as_string(), "order_items");
    EXPECT_EQ(queuedPayload(2).at("id").as_string(), base::toJsonString(added.id));
}

TEST_F(OfflineOrderWrites, aPhotoIsQueuedAndShownFromMemory) {
    const core::Order order = created();
    clearQueue();
    OrderPhotoCovers covers;
    // The length is given explicitly: 8 bytes of PNG signature followed by the 5 letters of
    // "image".
    const QByteArray png("\x89PNG\r\n\x1A\nimage", 13);
    test::waitFor(uploadOrderPhoto(*state, covers, png, order, kPhotoCompleted));
    ASSERT_EQ(queuedTypes(), QStringList{"upload_photo"});
    const object& payload = queuedPayload(0);
    // The picture itself waits in the queue as Base64 text, since JSON cannot carry raw bytes.
    EXPECT_EQ(QByteArray::fromBase64(payload.at("bytes").as_string().c_str()), png);
    EXPECT_TRUE(base::toQString(payload.at("storage_path").as_string())
                    .startsWith(QStringLiteral("company-1/order-1/")));
    // The upload is given no file name, so the ending has to follow from the picture's own bytes.
    EXPECT_TRUE(base::toQString(payload.at("storage_path").as_string()).endsWith(".png"));
    // Until the upload is replayed there is no address to load from, so the cover is served from
    // the bytes kept in memory.
    EXPECT_EQ(covers.localCover(order.id), png);
    EXPECT_FALSE(covers.hasCoverUrl(order.id));

    // Bytes that are not a picture are refused with an exception before anything is queued, so the
    // count stays at 1.
    EXPECT_THROW(test::waitFor(uploadOrderPhoto(*state, covers, "<?php", order, kPhotoReceived)),
                 AppError);
    EXPECT_EQ(queuedTypes().size(), 1);
}

// The state's cover caches belong to the signed-in user: the reset of a sign-out empties them.
TEST_F(OfflineOrderWrites, theStatesCoversAreEmptiedByTheReset) {
    const core::Order order = created();
    OrderPhotoCovers& covers = orderPhotoCovers(*state);
    // One order gets both kinds of cover, bytes in memory and an address, so that the reset has
    // both to empty.
    covers.keepLocalCover(order.id, QByteArray("\x89PNG", 4));
    covers.setCoverUrl(order.id, QStringLiteral("http://x/cover.png"), clock.now());
    // The returned number ties the load to the present contents of the cache, and finishLoad must
    // be given it back.
    const int running = covers.beginLoad(QStringLiteral("other"));
    // Asking again yields the same object, so the reference taken above still shows the state's
    // caches after the reset.
    EXPECT_EQ(&orderPhotoCovers(*state), &covers);

    test::waitFor(core::resetAppStateToDefaults(*state));
    EXPECT_FALSE(covers.localCover(order.id));
    EXPECT_FALSE(covers.hasCoverUrl(order.id));
    // The reset also forgets that a load was running; otherwise the next user could not start one
    // for this order.
    EXPECT_TRUE(covers.shouldLoadCover(QStringLiteral("other")));
    // A load that was running when the user left caches nothing for the next one.
    covers.finishLoad(QStringLiteral("other"), running,
                      std::optional<std::optional<QString>>(std::in_place, std::nullopt),
                      clock.now());
    EXPECT_FALSE(covers.hasCoverUrl(QStringLiteral("other")));
}

}  // namespace
}  // namespace korvina::orders
