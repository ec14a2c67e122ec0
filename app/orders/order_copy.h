#pragma once

#include "app/core/records/order.h"

#include <optional>

namespace korvina::orders {

// The changes of one copy of an order: each field given replaces the order's value, the others
// stay. A clearing flag wins over a replacement of the same field. `id`, `receivedAt`,
// `isInternal` and `acceptedByName` never change.
struct OrderReplacements {
    std::optional<QString> number;
    std::optional<QString> customerId;
    std::optional<core::OrderStatus> status;
    std::optional<QString> notes;
    // New items also set `itemName` (unchanged for an empty list), `quantity`, `areaM2` and
    // `ralColor` from them.
    std::optional<QList<core::OrderItem>> items;
    std::optional<QDateTime> dueAt;
    std::optional<QDateTime> collectedAt;
    bool clearCollectedAt = false;
    std::optional<double> revenueGross;
    std::optional<double> paintingPricePerM2;
    std::optional<QString> paintingBillingMode;
    std::optional<double> paintingPricePerItem;
    std::optional<bool> addVat;
    std::optional<double> fuelUsed;
    std::optional<QString> fuelUnit;
    std::optional<double> powderCost;
    std::optional<double> energyCost;
    std::optional<double> laborCost;
    std::optional<double> otherCost;
    std::optional<double> amountPaid;
    std::optional<core::PaymentStatus> paymentStatus;
    std::optional<QDate> paymentDueAt;
    std::optional<bool> requiresSandblasting;
    std::optional<double> sandblastingPricePerM2;
    std::optional<QString> sandblastingBillingMode;
    std::optional<double> sandblastingHourlyRate;
    std::optional<double> sandblastingHours;
    std::optional<bool> requiresSurfacePreparation;
    std::optional<QString> surfacePreparationBillingMode;
    std::optional<double> surfacePreparationPricePerM2;
    std::optional<double> surfacePreparationHourlyRate;
    std::optional<double> surfacePreparationHours;
    std::optional<bool> requiresPrimer;
    std::optional<double> primerPricePerM2;
    std::optional<QString> primerBillingMode;
    std::optional<double> primerPricePerItem;
    std::optional<QString> primerPowderId;
    std::optional<double> primerPowderKg;
    bool clearPrimerPowder = false;
    std::optional<QString> reservedPowderId;
    std::optional<double> reservedPowderKg;
    bool clearReservedPowder = false;
};

// The one way every editor and action makes a changed order.
[[nodiscard]] core::Order copyOrderWith(const core::Order& order, const OrderReplacements& changes);

}  // namespace korvina::orders
