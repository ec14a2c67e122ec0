#include "app/orders/order_copy.h"

namespace korvina::orders {

namespace {
template <typename T>
void take(T& field, const std::optional<T>& replacement) {
    if (replacement) field = *replacement;
}
}  // namespace

core::Order copyOrderWith(const core::Order& order, const OrderReplacements& c) {
    core::Order o = order;
    take(o.number, c.number);
    take(o.customerId, c.customerId);
    take(o.status, c.status);
    take(o.notes, c.notes);
    if (c.items) {
        const QList<core::OrderItem>& items = *c.items;
        o.items = items;
        if (!items.isEmpty()) o.itemName = core::orderItemsSummaryName(items);
        o.quantity = 0;
        o.areaM2 = 0.0;
        for (const core::OrderItem& item : items) {
            o.quantity += item.quantity;
            o.areaM2 += item.areaM2;
        }
        o.ralColor = core::orderItemsColours(items);
    }
    if (c.dueAt) o.dueAt = *c.dueAt;
    if (c.collectedAt) o.collectedAt = *c.collectedAt;
    if (c.clearCollectedAt) o.collectedAt.reset();
    take(o.revenueGross, c.revenueGross);
    take(o.paintingPricePerM2, c.paintingPricePerM2);
    take(o.paintingBillingMode, c.paintingBillingMode);
    take(o.paintingPricePerItem, c.paintingPricePerItem);
    take(o.addVat, c.addVat);
    take(o.fuelUsed, c.fuelUsed);
    take(o.fuelUnit, c.fuelUnit);
    take(o.powderCost, c.powderCost);
    take(o.energyCost, c.energyCost);
    take(o.laborCost, c.laborCost);
    take(o.otherCost, c.otherCost);
    take(o.amountPaid, c.amountPaid);
    take(o.paymentStatus, c.paymentStatus);
    if (c.paymentDueAt) o.paymentDueAt = *c.paymentDueAt;
    take(o.requiresSandblasting, c.requiresSandblasting);
    take(o.sandblastingPricePerM2, c.sandblastingPricePerM2);
    take(o.sandblastingBillingMode, c.sandblastingBillingMode);
    take(o.sandblastingHourlyRate, c.sandblastingHourlyRate);
    take(o.sandblastingHours, c.sandblastingHours);
    take(o.requiresSurfacePreparation, c.requiresSurfacePreparation);
    take(o.surfacePreparationBillingMode, c.surfacePreparationBillingMode);
    take(o.surfacePreparationPricePerM2, c.surfacePreparationPricePerM2);
    take(o.surfacePreparationHourlyRate, c.surfacePreparationHourlyRate);
    take(o.surfacePreparationHours, c.surfacePreparationHours);
    take(o.requiresPrimer, c.requiresPrimer);
    take(o.primerPricePerM2, c.primerPricePerM2);
    take(o.primerBillingMode, c.primerBillingMode);
    take(o.primerPricePerItem, c.primerPricePerItem);
    if (c.primerPowderId) o.primerPowderId = *c.primerPowderId;
    if (c.clearPrimerPowder) o.primerPowderId.reset();
    take(o.primerPowderKg, c.primerPowderKg);
    if (c.reservedPowderId) o.reservedPowderId = *c.reservedPowderId;
    if (c.clearReservedPowder) o.reservedPowderId.reset();
    take(o.reservedPowderKg, c.reservedPowderKg);
    return o;
}

}  // namespace korvina::orders
