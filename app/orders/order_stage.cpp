/*
 * Moves orders between stages and books their painting against the powder stock. Status changes
 * pass through a chain held by the app state, and each looks its order up when it runs, not when
 * it was asked for. Painting takes its own path: the booking is computed without touching the
 * state, a backend procedure is sent or queued, and then the stock, the coating record and the
 * order change in one step. An existing coating record means the powder was already taken, so a
 * repeated move to painted only changes the status.
 */
#include "app/orders/order_stage.h"

#include "app/base/uuid.h"
#include "app/core/app_state.h"
#include "app/core/app_state_task.h"
#include "app/core/data_file.h"
#include "app/core/typed_numbers.h"
#include "app/orders/order_backend.h"
#include "app/orders/order_copy.h"
#include "app/orders/order_writes.h"
#include "app/orders/paint_check.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"

namespace korvina::orders {

using json::object;

namespace {

// One entry per distinct powder, so that the stock check sees the whole amount wanted from it.
struct PowderNeed {
    core::Powder powder;
    double kg = 0.0;
};

// Without a collection time the column is set to null explicitly, so an order moved back from
// collected loses its old time in the backend as well.
object stageChanges(core::OrderStatus stage, const std::optional<QDateTime>& collectedAt) {
    base::JsonWriter w;
    w.put("status", core::orderStatusName(stage));
    if (collectedAt) {
        w.put("collected_at", base::formatIsoDateTime(*collectedAt));
    } else {
        w.putNull("collected_at");
    }
    return w.take();
}

QCoro::Task<void> saveState(core::AppState& state) {
    QCoro::Task<void> save = core::saveAppStateToDataFile(state);
    co_await std::move(save);
}

QCoro::Task<void> changeStatusNow(core::AppState* state, QString orderId, core::OrderStatus stage) {
    const auto order = findOrder(*state, orderId);
    if (!order) throw AppError(QString::fromUtf8(kOrderNotFound));
    // The backend refuses it too; offline that refusal would come after the stock was taken.
    if (auto refusal = orderEditRefusal(*state, *order)) throw AppError(*refusal);
    // Painting sends its own request, updates the state and saves, so nothing below may run after
    // it.
    if (stage == core::OrderStatus::painted) {
        QCoro::Task<void> painting = completeOrderPainting(*state, *order);
        co_await std::move(painting);
        co_return;
    }
    const QDateTime now = state->clock().now();
    const core::Order changed =
        orderWithStage(*order, stage, now, hasCoatingRecord(state->data(), order->id));
    // The patch takes the collection time from the changed copy, which gives the backend and the
    // local order the same moment.
    QCoro::Task<bool> patch =
        queuePatchOrder(*state, order->id, stageChanges(stage, changed.collectedAt));
    co_await std::move(patch);
    replaceOrder(*state, changed);
    co_await saveState(*state);
}

QCoro::Task<std::optional<QString>> guardedStatusChange(core::AppState* state, QString orderId,
                                                        core::OrderStatus stage) {
    QCoro::Task<std::optional<QString>> task = core::runAppStateTask(
        *state, [state, orderId, stage]() { return changeStatusNow(state, orderId, stage); });
    co_return co_await std::move(task);
}

}  // namespace

QString powderShortageText(const core::Powder& powder, double needKg) {
    return QStringLiteral("Za mało farby ") + powder.name + QStringLiteral(". Potrzeba ") +
           core::formatDecimal(needKg, 3) + QStringLiteral(" kg, dostępne ") +
           core::formatDecimal(powder.quantityKg, 3) + QStringLiteral(" kg.");
}

// Throws on whatever prevents the booking and changes nothing itself, so a caller has nothing to
// undo.
PaintingBooking bookOrderPainting(const core::Order& order,
                                  const core::RecordList<core::Powder>& powders,
                                  const core::CompanySettings& company, const QDateTime& now) {
    if (!order.reservedPowderId) throw AppError(QString::fromUtf8(kNoTopCoatAssigned));
    const auto topCoat = core::findPowderById(powders, *order.reservedPowderId);
    if (!topCoat) throw AppError(QString::fromUtf8(kTopCoatGone));
    std::optional<core::Powder> primer;
    // A required primer that was never assigned and one no longer in the list raise the same
    // error. When no primer is required, an assigned one is ignored and takes no powder.
    if (order.requiresPrimer) {
        if (order.primerPowderId) primer = core::findPowderById(powders, *order.primerPowderId);
        if (!primer) throw AppError(QString::fromUtf8(kPrimerNotAssigned));
    }

    // Each coat needs the full amount: 10 m² at 0.2 kg per m² is 2 kg of top coat and another 2 kg
    // of primer.
    const double need = order.areaM2 * company.powderKgPerM2;
    const double topKg = need;
    const double primerKg = primer ? need : 0.0;
    QList<PowderNeed> needs{{*topCoat, topKg}};
    if (primer) {
        // The same powder in both slots becomes one need of 4 kg. As two needs of 2 kg, each would
        // pass against a stock of 3 kg.
        if (primer->id == topCoat->id) {
            needs.front().kg += primerKg;
        } else {
            needs.append({*primer, primerKg});
        }
    }
    for (const PowderNeed& n : needs) {
        if (n.powder.quantityKg + kPaintStockToleranceKg < n.kg) {
            throw AppError(powderShortageText(n.powder, n.kg));
        }
    }

    PaintingBooking booking;
    for (const PowderNeed& n : needs) booking.takes.append({n.powder.id, n.kg});
    booking.record.orderId = order.id;
    booking.record.createdAt = now;
    booking.record.areaM2 = order.areaM2;
    booking.record.powderUsedKg = topKg;

    OrderReplacements c;
    c.status = core::OrderStatus::painted;
    c.clearCollectedAt = true;
    // Replaces the planned cost with that of the amounts taken: 2 kg at 40 and 2 kg at 25 give
    // 130.
    c.powderCost = topKg * topCoat->unitCost + (primer ? primerKg * primer->unitCost : 0.0);
    c.energyCost = order.areaM2 * company.fuelCostPerM2;
    c.fuelUnit = company.fuelUnit;
    // The reservations end because the powder now leaves the stock itself. The powder ids are not
    // cleared, so the order still tells which powders were used.
    c.reservedPowderKg = 0.0;
    c.primerPowderKg = 0.0;
    booking.order = copyOrderWith(order, c);
    return booking;
}

bool hasCoatingRecord(const core::AppData& data, const QString& orderId) {
    for (const core::CoatingRecord& record : data.coatingRecords) {
        if (record.orderId == orderId) return true;
    }
    return false;
}

// `painted` says whether the order has a coating record, not whether its present stage is painted;
// a painted order keeps its powder fields when collected.
core::Order orderWithStage(const core::Order& order, core::OrderStatus stage, const QDateTime& now,
                           bool painted) {
    OrderReplacements c;
    c.status = stage;
    if (stage == core::OrderStatus::collected) {
        c.collectedAt = now;
        // The backend ends the reservations of such an order the same way.
        if (!painted) {
            c.clearReservedPowder = true;
            c.reservedPowderKg = 0.0;
            c.clearPrimerPowder = true;
            c.primerPowderKg = 0.0;
        }
    } else {
        c.clearCollectedAt = true;
    }
    return copyOrderWith(order, c);
}

QCoro::Task<std::optional<QString>> changeOrderStatus(core::AppState& state, QString orderId,
                                                      core::OrderStatus stage) {
    core::AppState* s = &state;
    QCoro::Task<std::optional<QString>> chained =
        state.statusChangeChain().enqueue<std::optional<QString>>(
            [s, orderId, stage]() { return guardedStatusChange(s, orderId, stage); });
    co_return co_await std::move(chained);
}

QCoro::Task<void> completeOrderPainting(core::AppState& state, core::Order order) {
    // Reached when a painted order was moved back and is painted again. Only the status and the
    // collection time change; a second booking would take the powder twice.
    if (hasCoatingRecord(state.data(), order.id)) {
        OrderReplacements c;
        c.status = core::OrderStatus::painted;
        c.clearCollectedAt = true;
        QCoro::Task<bool> patch = queuePatchOrder(
            state, order.id, stageChanges(core::OrderStatus::painted, std::nullopt));
        co_await std::move(patch);
        replaceOrder(state, copyOrderWith(order, c));
        co_await saveState(state);
        co_return;
    }

    // Computed before anything is sent, so a shortage or a missing powder stops the painting with
    // no request queued.
    const PaintingBooking booking =
        bookOrderPainting(order, state.data().powders, state.company(), state.clock().now());
    const QString companyId = detail::requireCompanyId(state);
    base::JsonWriter w;
    w.put("operation_id", base::generateUuidV4())
        .put("target_company_id", companyId)
        .put("target_order_id", order.id);
    object payload = w.take();
    // The action is built from the payload before the next call moves the payload away; the two
    // steps cannot be swapped.
    auto action = detail::procedureAction(state, "complete_order_painting", payload);
    QCoro::Task<bool> gate = detail::sendOrQueue(state, QStringLiteral("complete_order_painting"),
                                                 std::move(payload), std::move(action));
    co_await std::move(gate);

    state.change([&](core::AppData& data) {
        // The stock is taken from as it is now: a sync may have replaced it meanwhile.
        for (const PowderTake& take : booking.takes) {
            data.powders.editWhere([&](const core::Powder& p) { return p.id == take.powderId; },
                                   [&](core::Powder& p) { p.quantityKg -= take.kg; });
        }
        data.coatingRecords.prepend(booking.record);
        data.orders.editWhere([&](const core::Order& o) { return o.id == booking.order.id; },
                              [&](core::Order& o) { o = booking.order; });
    });
    co_await saveState(state);
}

// The amounts in the message are read from `order`, so pass the order as it is after the booking;
// an earlier copy still holds the planned powder cost. Stages other than collected and painted ask
// for no follow-up.
StageFollowUp stageFollowUp(const core::Order& order, core::OrderStatus stage) {
    StageFollowUp f;
    if (stage == core::OrderStatus::collected) {
        f.openPayment = !order.isInternal;
    } else if (stage == core::OrderStatus::painted) {
        if (order.isInternal) {
            f.message = QString::fromUtf8(kInternalPaintedMessage);
        } else {
            f.message = QStringLiteral("Koszty policzone: farba ") +
                        core::formatDecimal(order.powderCost, 2) +
                        QStringLiteral(" zł, paliwo/energia ") +
                        core::formatDecimal(order.energyCost, 2) + QStringLiteral(" zł.");
            f.openClientMessage = true;
        }
    }
    return f;
}

}  // namespace korvina::orders
