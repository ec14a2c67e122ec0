#pragma once

#include "app/core/records/billing_mode.h"
#include "app/core/records/order.h"

#include <QString>

namespace korvina::orders {

// VAT on orders is a fixed 23 %, whatever VAT rate the company settings hold.
inline constexpr int kOrderVatPercent = 23;
inline constexpr double kOrderVatRate = kOrderVatPercent / 100.0;

// Painting and primer bill per piece only in mode perItem, sandblasting and surface preparation
// per hour only in mode perHour; any other mode bills per m².
[[nodiscard]] bool billsPerItem(core::BillingMode mode);
[[nodiscard]] bool billsPerHour(core::BillingMode mode);
// The same for the mode as an order stores it.
[[nodiscard]] bool billsPerItem(const QString& storedMode);
[[nodiscard]] bool billsPerHour(const QString& storedMode);

// The rules read the pricing fields of an order: of a saved one, or of the draft the new-order
// form fills from the typed values (quantity, area, billing modes, prices, hours, the three
// switches and `addVat`).
//
// Each amount is rounded to grosze when computed, so the lines shown add up to the net and the
// stored gross is a whole number of grosze. A switched-off service contributes 0.
[[nodiscard]] double orderPaintingAmount(const core::Order& in);
[[nodiscard]] double orderPrimerAmount(const core::Order& in);
[[nodiscard]] double orderSandblastingAmount(const core::Order& in);
[[nodiscard]] double orderSurfacePreparationAmount(const core::Order& in);

struct OrderTotals {
    double painting = 0.0;
    double primer = 0.0;
    double surfacePreparation = 0.0;
    double sandblasting = 0.0;
    double net = 0.0;
    double vat = 0.0;    // 0 without VAT
    double gross = 0.0;  // what an order stores as `revenueGross`
};

[[nodiscard]] OrderTotals computeOrderTotals(const core::Order& in);

// A saved order's net by the rules (its stored gross is `revenueGross`).
[[nodiscard]] double orderNetPrice(const core::Order& order);

// Planned powder of one coat (top coat and primer alike), kg.
[[nodiscard]] double plannedPowderKg(double powderKgPerM2, double areaM2);

// Powder cost of a new order: kilograms times the powders' cost per kg (0 for a missing powder),
// in grosze.
[[nodiscard]] double orderPowderCost(double reservedPowderKg, double topCoatUnitCost,
                                     double primerPowderKg, double primerUnitCost);

// Service lines: "2.50 godz. × 120.00 zł/godz." or "4.00 m² × 40.00 zł/m²".
[[nodiscard]] QString orderPrimerPriceLine(const core::Order& in);
[[nodiscard]] QString orderSandblastingPriceLine(const core::Order& in);
[[nodiscard]] QString orderSurfacePreparationPriceLine(const core::Order& in);

// The new-order form's live summary (two lines with VAT, one without).
[[nodiscard]] QString liveOrderPriceSummary(const core::Order& in);
// A saved order's price line from its net (computed) and stored gross.
[[nodiscard]] QString savedOrderPriceText(double net, double revenueGross, bool addVat);
[[nodiscard]] QString primerTotalHint(const core::Order& in);
[[nodiscard]] QString topCoatNeedLine(double needKg, double powderKgPerM2);
[[nodiscard]] QString primerNeedLine(double needKg);
// The label of the form's VAT switch, "Dolicz VAT 23%".
[[nodiscard]] QString orderVatSwitchLabel();

}  // namespace korvina::orders
