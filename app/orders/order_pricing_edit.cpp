/*
 * Turns a stored order into the texts of a price form, checks those texts, converts them back into
 * an order and saves it. A save computes the edited copy first, then sends the order patch, then
 * the powder reservations that changed, and only after that replaces the order and writes the data
 * file. The computing functions change no shared state, so an error raised while the edit is
 * worked out comes before any write. Whether the powders may still move is decided once per save
 * and steers the cost, the patch and the reservations alike.
 */
#include "app/orders/order_pricing_edit.h"

#include "app/core/app_state.h"
#include "app/core/app_state_task.h"
#include "app/core/data_file.h"
#include "app/core/typed_numbers.h"
#include "app/orders/order_copy.h"
#include "app/orders/order_stage.h"
#include "app/orders/order_writes.h"
#include "app/orders/payment.h"
#include "app/orders/pricing.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"

#include <algorithm>

namespace korvina::orders {

namespace {

// Only an exact 0 becomes an empty text; any other value is written with two decimals.
QString amountText(double value) {
    return value == 0.0 ? QString() : core::formatDecimal(value, 2);
}

// The id survives only when its powder is found and its primer flag equals `primer`. A slot
// dropped here comes up unselected, and saving the form that way clears the reservation unless the
// powders are settled.
std::optional<QString> powderOfKind(const core::RecordList<core::Powder>& powders,
                                    const std::optional<QString>& id, bool primer) {
    if (!id) return std::nullopt;
    const auto powder = core::findPowderById(powders, *id);
    if (!powder || powder->isPrimer != primer) return std::nullopt;
    return id;
}

// An empty slot and a powder no longer in the list both cost 0, so the cost formula in
// editedOrderPricing needs no branches for them.
double unitCostOf(const core::RecordList<core::Powder>& powders, const std::optional<QString>& id) {
    if (!id) return 0.0;
    const auto powder = core::findPowderById(powders, *id);
    return powder ? powder->unitCost : 0.0;
}

// `order` stays the order as it was before the edit; the payment status and the reservation checks
// below compare against it.
QCoro::Task<void> savePricingNow(core::AppState* state, core::Order order, OrderPricingForm form) {
    // Decided before the first wait, so the cost, the patch and the reservation steps follow one
    // answer even if the state changes during a wait.
    const bool keepPowders = orderPowdersSettled(state->data(), order);
    core::Order edited = editedOrderPricing(order, form, state->data().powders,
                                            state->company().powderKgPerM2, keepPowders);
    json::object changes = pricingChanges(edited, !keepPowders);
    // A new status goes into both the local copy and the patch, or the two would differ. This has
    // to happen before `changes` is moved into the queue call.
    if (const auto status =
            paymentStatusForNewGross(order, edited.revenueGross, state->clock().now().date())) {
        edited.paymentStatus = *status;
        changes["payment_status"] = base::toJsonString(core::paymentStatusText(*status));
    }
    QCoro::Task<bool> patch = queuePatchOrder(*state, order.id, std::move(changes));
    co_await std::move(patch);
    if (!keepPowders) {
        // An edit that leaves the primer alone sends no reservation. The kilograms count too: the
        // same powder going from 2 kg to 2.4 kg is reserved again, and an emptied slot is sent
        // with 0 kg.
        if (edited.primerPowderId != order.primerPowderId ||
            edited.primerPowderKg != order.primerPowderKg) {
            QCoro::Task<bool> primer = reserveOrderPrimerPowder(*state, edited.primerPowderId,
                                                                order.id, edited.primerPowderKg);
            co_await std::move(primer);
        }
        if (edited.reservedPowderId != order.reservedPowderId ||
            edited.reservedPowderKg != order.reservedPowderKg) {
            QCoro::Task<bool> top = reserveOrderTopCoatPowder(*state, edited.reservedPowderId,
                                                              order.id, edited.reservedPowderKg);
            co_await std::move(top);
        }
    }
    // Reached only when the patch and the reservations went through without an exception; until
    // then the state keeps the order without this edit.
    replaceOrder(*state, edited);
    QCoro::Task<void> save = core::saveAppStateToDataFile(*state);
    co_await std::move(save);
}

}  // namespace

OrderPricingForm orderPricingFormFor(const core::Order& order,
                                     const core::RecordList<core::Powder>& powders) {
    OrderPricingForm f;
    f.customerId = order.customerId;
    f.dueAt = order.dueAt;
    f.notes = order.notes;
    f.surfacePreparation = order.requiresSurfacePreparation;
    f.surfacePreparationMode = core::billingModeFromText(order.surfacePreparationBillingMode);
    // The order keeps the hourly rate and the price per m² in two fields, the form has a single
    // text. The billing mode picks which one is shown, and editedOrderPricing writes it back by
    // the same rule.
    f.surfacePreparationRate = amountText(billsPerHour(order.surfacePreparationBillingMode)
                                              ? order.surfacePreparationHourlyRate
                                              : order.surfacePreparationPricePerM2);
    f.surfacePreparationHours = amountText(order.surfacePreparationHours);
    f.sandblasting = order.requiresSandblasting;
    f.sandblastingMode = core::billingModeFromText(order.sandblastingBillingMode);
    f.sandblastingRate =
        amountText(billsPerHour(order.sandblastingBillingMode) ? order.sandblastingHourlyRate
                                                               : order.sandblastingPricePerM2);
    f.sandblastingHours = amountText(order.sandblastingHours);
    f.primer = order.requiresPrimer;
    f.primerMode = core::billingModeFromText(order.primerBillingMode);
    f.primerPrice = amountText(billsPerItem(order.primerBillingMode) ? order.primerPricePerItem
                                                                     : order.primerPricePerM2);
    // The last argument asks for a primer (true) or a top coat (false).
    f.primerPowderId = powderOfKind(powders, order.primerPowderId, true);
    f.topCoatPowderId = powderOfKind(powders, order.reservedPowderId, false);
    f.addVat = order.addVat;
    f.paintingMode = core::billingModeFromText(order.paintingBillingMode);
    f.paintingPrice =
        amountText(billsPerItem(order.paintingBillingMode) ? order.paintingPricePerItem
                                                           : order.paintingPricePerM2);
    return f;
}

DayRange orderDueDateRange(const core::Order& order, const OrderPricingForm& form,
                           const QDateTime& now) {
    DayRange r;
    // Local days, as the card shows them; the stored moments may be kept in UTC.
    r.first = order.receivedAt.toLocalTime().date();
    // The last day counts from now and not from the receipt, so an old order can still be given a
    // due date up to 730 days ahead.
    r.last = now.toLocalTime().date().addDays(730);
    r.initial = (form.dueAt ? *form.dueAt : now).toLocalTime().date();
    return r;
}

// Preparation, sandblasting and primer are checked only when switched on. Painting has no switch,
// so its price is required whenever prices are visible.
std::optional<QString> checkOrderPricingForm(const OrderPricingForm& f) {
    // Returns before any rate is read: the user cannot fill those fields, and editedOrderPricing
    // puts the stored prices back anyway.
    if (f.pricesHidden) {
        const auto noHours = [](bool on, core::BillingMode mode, const QString& hours) {
            return on && billsPerHour(mode) && core::readDecimalInput(hours) <= 0;
        };
        if (noHours(f.surfacePreparation, f.surfacePreparationMode, f.surfacePreparationHours))
            return QStringLiteral("Podaj prawidłową stawkę i czas przygotowania elementu.");
        if (noHours(f.sandblasting, f.sandblastingMode, f.sandblastingHours))
            return QStringLiteral("Podaj prawidłową stawkę i czas piaskowania.");
        return std::nullopt;
    }
    // An hourly service needs both a rate and hours. A rate of 80 with 0 hours fails when billed
    // per hour and passes when billed per m², where the hours are not read.
    if (f.surfacePreparation && (core::readMoneyInput(f.surfacePreparationRate) <= 0 ||
                                 (billsPerHour(f.surfacePreparationMode) &&
                                  core::readDecimalInput(f.surfacePreparationHours) <= 0))) {
        return QStringLiteral("Podaj prawidłową stawkę i czas przygotowania elementu.");
    }
    if (f.sandblasting &&
        (core::readMoneyInput(f.sandblastingRate) <= 0 ||
         (billsPerHour(f.sandblastingMode) && core::readDecimalInput(f.sandblastingHours) <= 0))) {
        return QStringLiteral("Podaj prawidłową stawkę i czas piaskowania.");
    }
    if (core::readMoneyInput(f.paintingPrice) <= 0) {
        return billsPerItem(f.paintingMode) ? QStringLiteral("Podaj cenę malowania za 1 sztukę.")
                                            : QStringLiteral("Podaj cenę malowania za 1 m².");
    }
    if (f.primer && core::readMoneyInput(f.primerPrice) <= 0) {
        return billsPerItem(f.primerMode) ? QStringLiteral("Podaj cenę podkładu za 1 sztukę.")
                                          : QStringLiteral("Podaj cenę podkładu za 1 m².");
    }
    return std::nullopt;
}

// Expects a form that passed checkOrderPricingForm, because the texts are read again here without
// range checks. `order` itself is not changed; the result is a copy.
core::Order editedOrderPricing(const core::Order& order, const OrderPricingForm& f,
                               const core::RecordList<core::Powder>& powders, double powderKgPerM2,
                               bool keepPowders) {
    // Checked even when `keepPowders` is set. orderPricingFormFor already drops unsuitable ids, so
    // this catches a powder that was removed or changed kind while the form was open.
    if (f.topCoatPowderId) {
        const auto top = core::findPowderById(powders, *f.topCoatPowderId);
        if (!top || top->isPrimer) throw AppError(QString::fromUtf8(kTopCoatKindError));
    }
    // A powder picked while the primer is switched off counts as none: it is not checked, and its
    // reservation is cleared below unless the powders are kept.
    const std::optional<QString> primerId = f.primer ? f.primerPowderId : std::nullopt;
    if (primerId) {
        const auto primer = core::findPowderById(powders, *primerId);
        if (!primer || !primer->isPrimer) throw AppError(QString::fromUtf8(kPrimerKindError));
    }

    // Prices are reckoned as the grosze they are kept with, or the stored order's net and its
    // gross part ways.
    const double paintingPrice = core::readMoneyInput(f.paintingPrice);
    // A switched-off service is priced at 0, so a text left in its field does not reach the order.
    const double primerPrice = f.primer ? core::readMoneyInput(f.primerPrice) : 0.0;
    const double prepRate =
        f.surfacePreparation ? core::readMoneyInput(f.surfacePreparationRate) : 0.0;
    const double blastRate = f.sandblasting ? core::readMoneyInput(f.sandblastingRate) : 0.0;
    const bool prepHourly = billsPerHour(f.surfacePreparationMode);
    const bool blastHourly = billsPerHour(f.sandblastingMode);

    OrderReplacements c;
    c.customerId = f.customerId;
    if (f.dueAt) c.dueAt = *f.dueAt;
    c.notes = f.notes;
    c.requiresSurfacePreparation = f.surfacePreparation;
    c.surfacePreparationBillingMode = core::billingModeText(f.surfacePreparationMode);
    // The one typed rate lands in exactly one of the two price fields and the other becomes 0, so
    // no price of a former billing mode lingers. A rate of 80 billed per hour gives an hourly rate
    // of 80 and 0 per m².
    c.surfacePreparationPricePerM2 = prepHourly ? 0.0 : prepRate;
    c.surfacePreparationHourlyRate = prepHourly ? prepRate : 0.0;
    c.surfacePreparationHours = f.surfacePreparation && prepHourly
                                    ? core::readDecimalInput(f.surfacePreparationHours)
                                    : 0.0;
    c.requiresSandblasting = f.sandblasting;
    c.sandblastingBillingMode = core::billingModeText(f.sandblastingMode);
    c.sandblastingPricePerM2 = blastHourly ? 0.0 : blastRate;
    c.sandblastingHourlyRate = blastHourly ? blastRate : 0.0;
    c.sandblastingHours =
        f.sandblasting && blastHourly ? core::readDecimalInput(f.sandblastingHours) : 0.0;
    c.paintingBillingMode = core::billingModeText(f.paintingMode);
    c.paintingPricePerItem = billsPerItem(f.paintingMode) ? paintingPrice : 0.0;
    c.paintingPricePerM2 = billsPerItem(f.paintingMode) ? 0.0 : paintingPrice;
    c.requiresPrimer = f.primer;
    c.primerBillingMode = core::billingModeText(f.primerMode);
    c.primerPricePerItem = billsPerItem(f.primerMode) ? primerPrice : 0.0;
    c.primerPricePerM2 = billsPerItem(f.primerMode) ? 0.0 : primerPrice;
    c.addVat = f.addVat;

    // When the powders are kept, their ids, kilograms and cost are left out of the replacements,
    // and the copy carries the stored ones.
    if (!keepPowders) {
        const double topKg = f.topCoatPowderId ? plannedPowderKg(powderKgPerM2, order.areaM2) : 0.0;
        const double primerKg = primerId ? plannedPowderKg(powderKgPerM2, order.areaM2) : 0.0;
        // The stored cost is moved by the difference instead of being rebuilt, so a part of it
        // that does not come from these reservations survives. With a cost of 100, an old top coat
        // of 2 kg at 30 and a new one of 2 kg at 40, the result is 100 - 60 + 80 = 120.
        const double cost = order.powderCost -
                            order.reservedPowderKg * unitCostOf(powders, order.reservedPowderId) +
                            topKg * unitCostOf(powders, f.topCoatPowderId) -
                            order.primerPowderKg * unitCostOf(powders, order.primerPowderId) +
                            primerKg * unitCostOf(powders, primerId);
        // Unit costs are today's, so the amount taken off can exceed the stored cost: 50 less 2 kg
        // at 30 with no new powder would be -10 and is kept as 0.
        c.powderCost = std::max(cost, 0.0);
        if (f.topCoatPowderId) {
            c.reservedPowderId = *f.topCoatPowderId;
        } else {
            c.clearReservedPowder = true;
        }
        c.reservedPowderKg = topKg;
        if (primerId) {
            c.primerPowderId = *primerId;
        } else {
            c.clearPrimerPowder = true;
        }
        c.primerPowderKg = primerKg;
    }

    core::Order edited = copyOrderWith(order, c);
    // Without a picked day the order keeps having no due date.
    if (!f.dueAt) edited.dueAt.reset();
    // Puts back the stored prices, billing modes, VAT flag and gross over what the form produced.
    // The customer, due date, notes, process switches, hours and powders stay as edited, and the
    // gross is not computed anew.
    if (f.pricesHidden) {
        edited.sandblastingBillingMode = order.sandblastingBillingMode;
        edited.sandblastingPricePerM2 = order.sandblastingPricePerM2;
        edited.sandblastingHourlyRate = order.sandblastingHourlyRate;
        edited.surfacePreparationBillingMode = order.surfacePreparationBillingMode;
        edited.surfacePreparationPricePerM2 = order.surfacePreparationPricePerM2;
        edited.surfacePreparationHourlyRate = order.surfacePreparationHourlyRate;
        edited.paintingBillingMode = order.paintingBillingMode;
        edited.paintingPricePerM2 = order.paintingPricePerM2;
        edited.paintingPricePerItem = order.paintingPricePerItem;
        edited.primerBillingMode = order.primerBillingMode;
        edited.primerPricePerM2 = order.primerPricePerM2;
        edited.primerPricePerItem = order.primerPricePerItem;
        edited.addVat = order.addVat;
        edited.revenueGross = order.revenueGross;
        return edited;
    }
    // Has to come last, because the total is computed from the prices, hours and VAT flag already
    // in the copy.
    edited.revenueGross = computeOrderTotals(edited).gross;
    return edited;
}

// A coating record settles the powders even for an accepted order, as when a painted order is
// moved back: the record stays, and its powder has already been taken from stock.
bool orderPowdersSettled(const core::AppData& data, const core::Order& order) {
    return order.status != core::OrderStatus::accepted || hasCoatingRecord(data, order.id);
}

// The columns are written whether they changed or not. Powder ids and kilograms are not among
// them, since those travel with the reservation calls in savePricingNow.
json::object pricingChanges(const core::Order& e, bool withPowderCost) {
    base::JsonWriter w;
    w.put("customer_id", e.customerId.isEmpty() ? std::optional<QString>{} : e.customerId)
        .put("due_at", e.dueAt ? std::optional<QString>(base::formatIsoDateTime(*e.dueAt))
                               : std::optional<QString>{})
        .put("internal_notes", e.notes)
        .put("requires_sandblasting", e.requiresSandblasting)
        .put("sandblasting_price_per_m2", e.sandblastingPricePerM2)
        .put("sandblasting_billing_mode", e.sandblastingBillingMode)
        .put("sandblasting_hourly_rate", e.sandblastingHourlyRate)
        .put("sandblasting_hours", e.sandblastingHours)
        .put("requires_surface_preparation", e.requiresSurfacePreparation)
        .put("surface_preparation_billing_mode", e.surfacePreparationBillingMode)
        .put("surface_preparation_price_per_m2", e.surfacePreparationPricePerM2)
        .put("surface_preparation_hourly_rate", e.surfacePreparationHourlyRate)
        .put("surface_preparation_hours", e.surfacePreparationHours)
        .put("painting_price_per_m2", e.paintingPricePerM2)
        .put("painting_billing_mode", e.paintingBillingMode)
        .put("painting_price_per_item", e.paintingPricePerItem)
        .put("add_vat", e.addVat)
        .put("revenue_gross", e.revenueGross)
        .put("requires_primer", e.requiresPrimer)
        .put("primer_price_per_m2", e.primerPricePerM2)
        .put("primer_billing_mode", e.primerBillingMode)
        .put("primer_price_per_item", e.primerPricePerItem);
    // Follows the flag alone: savePricingNow sets it whenever the powders are not settled, even if
    // the cost came out the same.
    if (withPowderCost) w.put("powder_cost", e.powderCost);
    return w.take();
}

QCoro::Task<std::optional<QString>> saveOrderPricing(core::AppState& state, core::Order order,
                                                     OrderPricingForm form) {
    if (auto invalid = checkOrderPricingForm(form)) co_return invalid;
    // The task captures the order and the form by value but the state by pointer, so the state
    // must outlive the save.
    core::AppState* s = &state;
    QCoro::Task<std::optional<QString>> task =
        core::runAppStateTask(state, [s, order, form]() { return savePricingNow(s, order, form); });
    co_return co_await std::move(task);
}

}  // namespace korvina::orders
