#include "app/orders/order_copy.h"

#include "app/base/field_count.h"

#include <tuple>
#include <type_traits>

namespace korvina::orders {

namespace {

// A field of the order and the replacement that may change it. The order's field is the
// replacement's type or an optional of it.
template <typename Field, typename Value>
struct Replaceable {
    Field core::Order::*field;
    std::optional<Value> OrderReplacements::*replacement;
};
template <typename Field, typename Value>
constexpr Replaceable<Field, Value> replaces(Field core::Order::*field,
                                             std::optional<Value> OrderReplacements::*replacement) {
    static_assert(std::is_same_v<Field, Value> || std::is_same_v<Field, std::optional<Value>>);
    return {field, replacement};
}

template <typename Value>
struct Clearable {
    std::optional<Value> core::Order::*field;
    bool OrderReplacements::*clear;
};

using O = core::Order;
using R = OrderReplacements;

constexpr auto kReplaceable = std::tuple{
    replaces(&O::number, &R::number),
    replaces(&O::customerId, &R::customerId),
    replaces(&O::status, &R::status),
    replaces(&O::notes, &R::notes),
    replaces(&O::dueAt, &R::dueAt),
    replaces(&O::collectedAt, &R::collectedAt),
    replaces(&O::revenueGross, &R::revenueGross),
    replaces(&O::paintingPricePerM2, &R::paintingPricePerM2),
    replaces(&O::paintingBillingMode, &R::paintingBillingMode),
    replaces(&O::paintingPricePerItem, &R::paintingPricePerItem),
    replaces(&O::addVat, &R::addVat),
    replaces(&O::fuelUsed, &R::fuelUsed),
    replaces(&O::fuelUnit, &R::fuelUnit),
    replaces(&O::powderCost, &R::powderCost),
    replaces(&O::energyCost, &R::energyCost),
    replaces(&O::laborCost, &R::laborCost),
    replaces(&O::otherCost, &R::otherCost),
    replaces(&O::amountPaid, &R::amountPaid),
    replaces(&O::paymentStatus, &R::paymentStatus),
    replaces(&O::paymentDueAt, &R::paymentDueAt),
    replaces(&O::requiresSandblasting, &R::requiresSandblasting),
    replaces(&O::sandblastingPricePerM2, &R::sandblastingPricePerM2),
    replaces(&O::sandblastingBillingMode, &R::sandblastingBillingMode),
    replaces(&O::sandblastingHourlyRate, &R::sandblastingHourlyRate),
    replaces(&O::sandblastingHours, &R::sandblastingHours),
    replaces(&O::requiresSurfacePreparation, &R::requiresSurfacePreparation),
    replaces(&O::surfacePreparationBillingMode, &R::surfacePreparationBillingMode),
    replaces(&O::surfacePreparationPricePerM2, &R::surfacePreparationPricePerM2),
    replaces(&O::surfacePreparationHourlyRate, &R::surfacePreparationHourlyRate),
    replaces(&O::surfacePreparationHours, &R::surfacePreparationHours),
    replaces(&O::requiresPrimer, &R::requiresPrimer),
    replaces(&O::primerPricePerM2, &R::primerPricePerM2),
    replaces(&O::primerBillingMode, &R::primerBillingMode),
    replaces(&O::primerPricePerItem, &R::primerPricePerItem),
    replaces(&O::primerPowderId, &R::primerPowderId),
    replaces(&O::primerPowderKg, &R::primerPowderKg),
    replaces(&O::reservedPowderId, &R::reservedPowderId),
    replaces(&O::reservedPowderKg, &R::reservedPowderKg),
};

constexpr auto kClearable = std::tuple{
    Clearable<QDateTime>{&O::collectedAt, &R::clearCollectedAt},
    Clearable<QString>{&O::primerPowderId, &R::clearPrimerPowder},
    Clearable<QString>{&O::reservedPowderId, &R::clearReservedPowder},
};

// The items, which replace more than their own field, are the one member handled apart.
static_assert(std::tuple_size_v<decltype(kReplaceable)> + std::tuple_size_v<decltype(kClearable)> +
                      1 ==
                  base::fieldCount<OrderReplacements>(),
              "every member of OrderReplacements needs its row here");

void replaceItems(core::Order& o, const QList<core::OrderItem>& items) {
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

}  // namespace

core::Order copyOrderWith(const core::Order& order, const OrderReplacements& c) {
    core::Order o = order;
    if (c.items) replaceItems(o, *c.items);
    std::apply(
        [&](const auto&... r) {
            ((c.*r.replacement ? void(o.*r.field = *(c.*r.replacement)) : void()), ...);
        },
        kReplaceable);
    // After the replacements: a clearing flag wins.
    std::apply([&](const auto&... k) { ((c.*k.clear ? (o.*k.field).reset() : void()), ...); },
               kClearable);
    return o;
}

}  // namespace korvina::orders
