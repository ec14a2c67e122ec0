// The order writes against the local backend: a real PostgreSQL behind the REST, auth and
// storage interfaces the program talks to.
#include "tests/support/orders_backend_fixture.h"

#include "app/base/uuid.h"
#include "app/core/offline_operation.h"
#include "app/core/offline_queue.h"
#include "app/orders/order_elements.h"
#include "app/orders/order_payments.h"
#include "app/orders/order_pricing_edit.h"
#include "app/orders/order_stage.h"
#include "app/platform/app_error.h"

#include <QFile>

namespace korvina::orders {
namespace {

using json::object;

class OrderWritesBackend : public OrdersBackendTest {};

TEST_F(OrderWritesBackend, aNewOrderGetsTheNextNumberAndATakenOneIsReplaced) {
    const core::Powder top = addPowder(10.0, 60.0);
    // The new order reserves 1 kg of the 10 kg in stock, and at 60 per kg that gives the powder
    // cost of 60 checked below.
    const CreatedOrder first = test::waitFor(createOrder(*state, newOrder(top)));
    EXPECT_TRUE(first.sent);
    EXPECT_EQ(first.order.number, QStringLiteral("ZL/2026/0001"));
    EXPECT_EQ(base::toQString(backendOrder(first.order.id).at("order_number").as_string()),
              first.order.number);
    EXPECT_DOUBLE_EQ(number(backendOrder(first.order.id), "powder_cost"), 60.0);
    EXPECT_EQ(count("order_items", "order_id", first.order.id), 1);

    // Another device took the number meanwhile.
    core::Order clash = newOrder(top);
    // The number is set by hand to one that is already stored. createOrder must take the next free
    // one, 0002, instead of failing or storing a duplicate.
    clash.number = first.order.number;
    const CreatedOrder second = test::waitFor(createOrder(*state, clash));
    EXPECT_EQ(second.order.number, QStringLiteral("ZL/2026/0002"));
    // The local copy has to carry the replacement number as well, or the list would show 0001
    // twice. The newest order stands at the front.
    EXPECT_EQ(state->data().orders.front().number, second.order.number);
}

TEST_F(OrderWritesBackend, aRefusedReservationAfterTheOrderIsStoredIsAWarningNotAFailure) {
    // 0.2 kg is less than the 1 kg the order needs, so the order row is stored and only the
    // reservation that follows it is refused.
    const core::Powder scarce = addPowder(0.2, 60.0);
    const CreatedOrder result = test::waitFor(createOrder(*state, newOrder(scarce)));
    EXPECT_TRUE(result.sent);
    ASSERT_TRUE(result.reservationWarning);
    EXPECT_TRUE(result.reservationWarning->startsWith(QString::fromUtf8(kReservationFailedPrefix)))
        << result.reservationWarning->toStdString();
    // The warning reaches the caller in the result and the user as the state's notice, with the
    // same text in both.
    EXPECT_EQ(state->lastNotice(), result.reservationWarning);
    const object row = backendOrder(result.order.id);
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(state->data().orders.size(), 1);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("korvina_data_v2.json"))));
    // The local order holds no reservation the backend turned down.
    EXPECT_TRUE(row.at("reserved_powder_id").is_null());
    EXPECT_DOUBLE_EQ(number(row, "reserved_powder_kg"), 0.0);
    EXPECT_FALSE(stored(result.order.id).reservedPowderId.has_value());
    EXPECT_DOUBLE_EQ(stored(result.order.id).reservedPowderKg, 0.0);
    // The returned order must agree with the backend row and the stored copy. A reservation left
    // in any of the three would show powder as held that is still free.
    EXPECT_FALSE(result.order.reservedPowderId.has_value());
}

TEST_F(OrderWritesBackend, paintingKeepsTheLabourCostAndAPaintedOrderIsNotReservedAgain) {
    const core::Powder top = addPowder(10.0, 60.0);
    const core::Powder other = addPowder(10.0, 10.0);
    const core::Order order = test::waitFor(createOrder(*state, newOrder(top))).order;
    // The form is filled from the order and read back, so the labour cost is the only value that
    // differs from what is already stored.
    OrderSettlement settlement = *readSettlementForm(settlementFormFor(order));
    settlement.laborCost = 35.0;
    ASSERT_EQ(test::waitFor(saveOrderSettlement(*state, order, settlement)), std::nullopt);

    // Painting writes the order again with its powder cost. The 35 of labour saved just before
    // must survive that write on the backend and locally.
    ASSERT_EQ(test::waitFor(changeOrderStatus(*state, order.id, core::OrderStatus::painted)),
              std::nullopt);
    object row = backendOrder(order.id);
    EXPECT_EQ(row.at("status").as_string(), "painted");
    EXPECT_DOUBLE_EQ(number(row, "labor_cost"), 35.0);
    EXPECT_DOUBLE_EQ(stored(order.id).laborCost, 35.0);
    EXPECT_DOUBLE_EQ(number(row, "powder_cost"), 60.0);

    // The form is built from the stored order, not from the copy made at creation, which knows
    // neither the painting nor the labour cost.
    OrderPricingForm form = orderPricingFormFor(stored(order.id), state->data().powders);
    // The other powder costs 10 per kg. Had the painted order been reserved again, its powder cost
    // would fall from 60 to 10 and the reserved powder would change.
    form.topCoatPowderId = other.id;
    form.paintingPrice = QStringLiteral("25");
    ASSERT_EQ(test::waitFor(saveOrderPricing(*state, stored(order.id), form)), std::nullopt);
    row = backendOrder(order.id);
    // The price part of the same edit does go through: four priced units at 25 give 100. Only the
    // powder of a painted order is fixed.
    EXPECT_DOUBLE_EQ(number(row, "revenue_gross"), 100.0);
    EXPECT_EQ(base::toQString(row.at("reserved_powder_id").as_string()), top.id);
    EXPECT_DOUBLE_EQ(number(row, "powder_cost"), 60.0);
    EXPECT_EQ(stored(order.id).reservedPowderId, top.id);
}

TEST_F(OrderWritesBackend, aFullPaymentIsPaidOnTheBackend) {
    const core::Powder top = addPowder(10.0, 60.0);
    const core::Order order = test::waitFor(createOrder(*state, newOrder(top))).order;
    // 80 is the full price of the test order. The call passes an amount and a date but no status,
    // so "paid" has to be derived from the amount.
    ASSERT_EQ(test::waitFor(saveOrderPayment(*state, order, 80.0, QDate(2026, 3, 20))),
              std::nullopt);
    const object row = backendOrder(order.id);
    EXPECT_EQ(row.at("payment_status").as_string(), "paid");
    // The due date is stored even though nothing is left to pay.
    EXPECT_EQ(row.at("payment_due_at").as_string(), "2026-03-20");
    EXPECT_EQ(stored(order.id).paymentStatus, core::PaymentStatus::Paid);
}

TEST_F(OrderWritesBackend, theOrdersHistoryAndTheShopsActivityComeNewestFirst) {
    const core::Powder top = addPowder(10.0, 60.0);
    const core::Order order = test::waitFor(createOrder(*state, newOrder(top))).order;
    ASSERT_EQ(test::waitFor(saveOrderPayment(*state, order, 20.0, std::nullopt)), std::nullopt);

    const QList<object> history = test::waitFor(fetchOrderActivity(*state, order.id));
    // Creating an order may log more than one event, so only the lower bound and the two ends of
    // the list are checked.
    ASSERT_GE(history.size(), 2);
    EXPECT_EQ(history.front().at("event_type").as_string(), "payment_changed");
    EXPECT_EQ(history.back().at("event_type").as_string(), "accepted");
    // The history of one order leaves out the order id, which the caller already knows. The shop's
    // rows below carry it, because they mix orders.
    EXPECT_FALSE(history.front().contains("order_id"));

    // The start lies ten minutes back, so a small difference between the test's clock and the
    // database's cannot hide the fresh events.
    const CompanyOrderActivity shop = test::waitFor(
        fetchCompanyOrderActivity(*state, QDateTime::currentDateTimeUtc().addSecs(-600)));
    ASSERT_EQ(shop.rows.size(), history.size());
    EXPECT_EQ(shop.total, history.size());
    EXPECT_EQ(base::toQString(shop.rows.front().at("order_id").as_string()), order.id);
    // A start in the future gives an empty list, which shows that the time limit is really
    // applied.
    EXPECT_TRUE(test::waitFor(
                    fetchCompanyOrderActivity(*state, QDateTime::currentDateTimeUtc().addSecs(600)))
                    .rows.isEmpty());
}

TEST_F(OrderWritesBackend, theShopsActivityCountsEveryChangeBeyondTheRowLimit) {
    const core::Powder top = addPowder(10.0, 60.0);
    const core::Order order = test::waitFor(createOrder(*state, newOrder(top))).order;
    // The start is taken once and used for both fetches, so the two totals cover the same period
    // and can be subtracted.
    const QDateTime since = QDateTime::currentDateTimeUtc().addSecs(-600);
    const std::int64_t before = test::waitFor(fetchCompanyOrderActivity(*state, since)).total;
    ASSERT_GE(before, 1);
    // One statement writes 300 events straight into the table, which is far quicker than making
    // 300 changes through the program.
    backend.sql(QStringLiteral("insert into public.order_activity_history "
                               "(company_id, order_id, event_type, actor_name) "
                               "select $1::uuid, $2::uuid, 'payment_changed', 'Jan' "
                               "from generate_series(1, 300)"),
                {companyId, order.id});

    const CompanyOrderActivity shop = test::waitFor(fetchCompanyOrderActivity(*state, since));
    // The rows stop at the limit while the total goes on counting. If the limit is ever raised
    // above before + 300, more events must be inserted here, or the rows will no longer reach it.
    EXPECT_EQ(shop.rows.size(), kCompanyActivityLimit);
    EXPECT_EQ(shop.total, before + 300);
}

TEST_F(OrderWritesBackend, aDefectIsRecordedAndAMessageHandedToThePhone) {
    const core::Powder top = addPowder(10.0, 60.0);
    const core::Order order = test::waitFor(createOrder(*state, newOrder(top))).order;
    EXPECT_EQ(test::waitFor(recordQualityIssue(*state, order, QString::fromLatin1(kIssueRework),
                                               QStringLiteral("Zaciek"), 0.5, 12.0)),
              std::nullopt);
    EXPECT_EQ(count("quality_issues", "order_id", order.id), 1);

    // The message and the phone number are given with blanks around them. The stored draft must
    // have both trimmed, while the blanks inside the number stay.
    test::waitFor(forwardSmsToPhone(*state, QString(), QStringLiteral(" Gotowe do odbioru "),
                                    order.id, QStringLiteral(" 600 100 200 ")));
    backend::Query sms = backend::Query::from("outbound_sms_drafts");
    // single() asks for exactly one row, so a draft written twice would fail here as well.
    sms.select("phone, message").eq("order_id", order.id).single();
    const object row = test::waitFor(client->fetch(sms)).as_object();
    EXPECT_EQ(row.at("phone").as_string(), "600 100 200");
    EXPECT_EQ(row.at("message").as_string(), "Gotowe do odbioru");

    // The state's sign-in link refers to the client, so the client stays alive here.
    auto offlineClient =
        test::signedInClient(backend, owner, network, clock, test::closedAddress());
    auto offline = makeState(offlineClient, QStringLiteral("offline.json"));
    offline->setBackendClient({});
    // Without a client the message is refused with an error and not silently dropped, so the
    // caller can tell the user that it did not go out.
    EXPECT_THROW(test::waitFor(forwardSmsToPhone(*offline, QString(), QStringLiteral("x"), order.id,
                                                 QStringLiteral("1"))),
                 AppError);
}

TEST_F(OrderWritesBackend, anElementTheBackendRefusesIsNotAppliedLocally) {
    const core::Powder top = addPowder(10.0, 60.0);
    const core::Order order = test::waitFor(createOrder(*state, newOrder(top))).order;
    core::OrderItem gate;
    gate.name = QStringLiteral("Furtka");
    gate.quantity = 2;
    gate.areaM2 = 1.5;
    // The gate is added to the one item the order was created with, which gives two rows in the
    // table.
    test::waitFor(addOrderElement(*state, order, gate));
    EXPECT_EQ(count("order_items", "order_id", order.id), 2);
    // The order's name is made from its first item and the number of the others, so it has to be
    // worked out again whenever an item is added or removed.
    EXPECT_EQ(stored(order.id).itemName, QStringLiteral("Brama i 1 więcej"));

    // The copy comes from the stored order because it carries the identity the element got when it
    // was added. The local gate was never given one.
    core::OrderItem broken = stored(order.id).items.back();
    broken.quantity = 0;
    // The order is read again from the state here. The copy made at creation still has a single
    // item.
    EXPECT_THROW(test::waitFor(updateOrderElement(*state, stored(order.id), broken)),
                 backend::BackendError);
    // One gate from the creation and two added ones make 3. A locally applied refusal would have
    // left 1.
    EXPECT_EQ(stored(order.id).quantity, 3);
    // A change the backend has refused must not be queued, since replaying it would only be
    // refused again.
    EXPECT_TRUE(state->data().pendingOperations.isEmpty());

    // Removing the second element brings the name back to the first item's alone, without the
    // count of others.
    test::waitFor(deleteOrderElement(*state, stored(order.id), stored(order.id).items.back()));
    EXPECT_EQ(count("order_items", "order_id", order.id), 1);
    EXPECT_EQ(stored(order.id).itemName, QStringLiteral("Brama"));
}

TEST_F(OrderWritesBackend, deletingTakesTheOrdersItemsAlongAndNeedsTheRight) {
    const core::Powder top = addPowder(10.0, 60.0);
    const core::Order order = test::waitFor(createOrder(*state, newOrder(top))).order;

    // A worker without the edit right gets the refusal as a returned text, not as an exception,
    // and the row must still be on the backend afterwards.
    state->change([](core::AppData& d) {
        d.member.memberRole = core::MemberRole::Worker;
        d.member.canEditOrders = false;
    });
    EXPECT_EQ(test::waitFor(deleteOrder(*state, order)), QString::fromUtf8(kNoEditOrdersRight));
    EXPECT_FALSE(backendOrder(order.id).empty());

    // Only the role changes and canEditOrders stays false, so being the owner is enough to delete.
    state->change([](core::AppData& d) { d.member.memberRole = core::MemberRole::Owner; });
    EXPECT_EQ(test::waitFor(deleteOrder(*state, order)), std::nullopt);
    EXPECT_TRUE(backendOrder(order.id).empty());
    // No item may be left pointing at an order that is gone.
    EXPECT_EQ(count("order_items", "order_id", order.id), 0);
    EXPECT_TRUE(state->data().orders.isEmpty());
}

// Row security filters a delete of an order the member may not reach: the backend answers
// without removing a row, and that is said instead of counted as done; the order stays listed.
TEST_F(OrderWritesBackend, aDeleteThatRemovedNoRowIsSaidAndKeepsTheOrder) {
    const QString foreignCompany = backend.createCompany(backend.createUser());
    core::Order order = newOrder(addPowder(10.0, 60.0));
    // The order never goes through createOrder, so its id is made here. The local copy and the
    // foreign row must share it.
    order.id = base::generateUuidV4();
    // Without powders the order holds no reservation, which keeps the test to the deletion alone.
    order.reservedPowderId.reset();
    order.primerPowderId.reset();
    // The row belongs to another company, so it is written by SQL and not through the signed-in
    // member.
    backend.sql(QStringLiteral("insert into public.orders (id, company_id, order_number) "
                               "values ($1, $2, 'ZL/2026/0099')"),
                {order.id, foreignCompany});
    // The order is put into the local list by hand. This is the state of a device that shows an
    // order it can no longer reach.
    state->change([&](core::AppData& d) { d.orders = {order}; });

    EXPECT_EQ(test::waitFor(deleteOrder(*state, order)), core::kNothingDeletedMessage);
    // The row is counted to prove that the delete was filtered out and did not merely report
    // nothing.
    EXPECT_EQ(
        backend.sql(QStringLiteral("select count(*) from public.orders where id = $1"), {order.id}),
        QStringLiteral("1"));
    ASSERT_EQ(state->data().orders.size(), 1);
    EXPECT_EQ(state->data().orders.front().id, order.id);
    // Nothing is queued either: the backend did answer, so this is not a lost connection to be
    // made up for later.
    EXPECT_TRUE(state->data().pendingOperations.isEmpty());
}

TEST_F(OrderWritesBackend, changesMadeWithoutAConnectionAreQueuedAndReplayed) {
    const core::Powder top = addPowder(10.0, 60.0);
    auto offline = offlineState();
    // The offline state starts without the powder, and the new order refers to it, so the stock
    // list is copied over first.
    offline->change([&](core::AppData& d) { d.powders = state->data().powders; });

    const CreatedOrder created = test::waitFor(createOrder(*offline, newOrder(top)));
    // The order counts as created but not sent, which lets the caller tell the two cases apart.
    EXPECT_FALSE(created.sent);
    ASSERT_EQ(
        test::waitFor(changeOrderStatus(*offline, created.order.id, core::OrderStatus::painted)),
        std::nullopt);
    // Two calls leave three operations, so one of them queues more than a single step. The
    // painting was made last and stands at the end.
    ASSERT_EQ(offline->data().pendingOperations.size(), 3);
    // A copy is kept now because the replay below empties the queue, and the same operation is
    // needed once more.
    const object painting = offline->data().pendingOperations.back();

    // The same shop on a connected device: the queue goes out in order.
    state->change([&](core::AppData& d) {
        // The orders move together with the queue, so the connected state knows the order that the
        // operations refer to.
        d.orders = offline->data().orders;
        d.pendingOperations = offline->data().pendingOperations;
    });
    test::waitFor(core::replayPendingOperations(*state));
    EXPECT_TRUE(state->data().pendingOperations.isEmpty());
    const object row = backendOrder(created.order.id);
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row.at("status").as_string(), "painted");
    // The cost worked out without a connection matches the one a connected creation stores: 1 kg
    // at 60.
    EXPECT_DOUBLE_EQ(number(row, "powder_cost"), 60.0);
    EXPECT_EQ(count("coating_runs", "order_id", created.order.id), 1);

    // The painting replayed again (its answer was lost) books nothing twice.
    test::waitFor(core::replayOfflineOperation(*state, painting));
    EXPECT_EQ(count("coating_runs", "order_id", created.order.id), 1);
    backend::Query stock = backend::Query::from("powders");
    stock.select("quantity_kg").eq("id", top.id).single();
    // 10 kg less the 1 kg used once is 9. A second booking of the same painting would leave 8.
    EXPECT_DOUBLE_EQ(number(test::waitFor(client->fetch(stock)).as_object(), "quantity_kg"), 9.0);
}

}  // namespace
}  // namespace korvina::orders
