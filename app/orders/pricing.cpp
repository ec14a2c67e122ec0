#include "app/orders/pricing.h"

#include "app/core/typed_numbers.h"

#include "app/core/records/record_fields.h"

namespace korvina::orders {

namespace {

const QString kTimes = QStringLiteral(" \u00D7 ");

QString money(double v) {
    return core::formatDecimal(v, 2);
}

QString areaLine(double areaM2, double pricePerM2) {
    return money(areaM2) + QStringLiteral(" m²") + kTimes + money(pricePerM2) +
           QStringLiteral(" zł/m²");
}

QString hourLine(double hours, double rate) {
    return money(hours) + QStringLiteral(" godz.") + kTimes + money(rate) +
           QStringLiteral(" zł/godz.");
}

}  // namespace

bool billsPerItem(core::BillingMode mode) {
    return mode == core::BillingMode::perItem;
}
bool billsPerHour(core::BillingMode mode) {
    return mode == core::BillingMode::perHour;
}
bool billsPerItem(const QString& storedMode) {
    return billsPerItem(core::billingModeFromText(storedMode));
}
bool billsPerHour(const QString& storedMode) {
    return billsPerHour(core::billingModeFromText(storedMode));
}

double orderPaintingAmount(const core::Order& in) {
    return core::roundToGrosze(billsPerItem(in.paintingBillingMode)
                                   ? in.quantity * in.paintingPricePerItem
                                   : in.areaM2 * in.paintingPricePerM2);
}

double orderPrimerAmount(const core::Order& in) {
    if (!in.requiresPrimer) return 0.0;
    return core::roundToGrosze(billsPerItem(in.primerBillingMode)
                                   ? in.quantity * in.primerPricePerItem
                                   : in.areaM2 * in.primerPricePerM2);
}

double orderSandblastingAmount(const core::Order& in) {
    if (!in.requiresSandblasting) return 0.0;
    return core::roundToGrosze(billsPerHour(in.sandblastingBillingMode)
                                   ? in.sandblastingHours * in.sandblastingHourlyRate
                                   : in.areaM2 * in.sandblastingPricePerM2);
}

double orderSurfacePreparationAmount(const core::Order& in) {
    if (!in.requiresSurfacePreparation) return 0.0;
    return core::roundToGrosze(billsPerHour(in.surfacePreparationBillingMode)
                                   ? in.surfacePreparationHours * in.surfacePreparationHourlyRate
                                   : in.areaM2 * in.surfacePreparationPricePerM2);
}

OrderTotals computeOrderTotals(const core::Order& in) {
    OrderTotals t;
    t.painting = orderPaintingAmount(in);
    t.primer = orderPrimerAmount(in);
    t.surfacePreparation = orderSurfacePreparationAmount(in);
    t.sandblasting = orderSandblastingAmount(in);
    const std::int64_t net = core::toGrosze(t.painting) + core::toGrosze(t.primer) +
                             core::toGrosze(t.surfacePreparation) + core::toGrosze(t.sandblasting);
    const std::int64_t vat = in.addVat ? core::toGrosze(core::fromGrosze(net) * kOrderVatRate) : 0;
    t.net = core::fromGrosze(net);
    t.vat = core::fromGrosze(vat);
    t.gross = core::fromGrosze(net + vat);
    return t;
}

double orderNetPrice(const core::Order& order) {
    return computeOrderTotals(order).net;
}

double plannedPowderKg(double powderKgPerM2, double areaM2) {
    return powderKgPerM2 * areaM2;
}

double orderPowderCost(double reservedPowderKg, double topCoatUnitCost, double primerPowderKg,
                       double primerUnitCost) {
    return core::roundToGrosze(reservedPowderKg * topCoatUnitCost +
                               primerPowderKg * primerUnitCost);
}

QString orderPrimerPriceLine(const core::Order& in) {
    if (billsPerItem(in.primerBillingMode)) {
        return QString::number(in.quantity) + QStringLiteral(" szt.") + kTimes +
               money(in.primerPricePerItem) + QStringLiteral(" zł/szt.");
    }
    return areaLine(in.areaM2, in.primerPricePerM2);
}

QString orderSandblastingPriceLine(const core::Order& in) {
    return billsPerHour(in.sandblastingBillingMode)
               ? hourLine(in.sandblastingHours, in.sandblastingHourlyRate)
               : areaLine(in.areaM2, in.sandblastingPricePerM2);
}

QString orderSurfacePreparationPriceLine(const core::Order& in) {
    return billsPerHour(in.surfacePreparationBillingMode)
               ? hourLine(in.surfacePreparationHours, in.surfacePreparationHourlyRate)
               : areaLine(in.areaM2, in.surfacePreparationPricePerM2);
}

QString liveOrderPriceSummary(const core::Order& in) {
    const OrderTotals t = computeOrderTotals(in);
    if (!in.addVat) return QStringLiteral("Cena netto: ") + money(t.net) + QStringLiteral(" zł");
    return QStringLiteral("Netto: ") + money(t.net) + QStringLiteral(" zł  •  VAT: ") +
           money(t.vat) + QStringLiteral(" zł\nBrutto: ") + money(t.gross) + QStringLiteral(" zł");
}

QString savedOrderPriceText(double net, double revenueGross, bool addVat) {
    if (!addVat)
        return QStringLiteral("Cena netto: ") + money(revenueGross) + QStringLiteral(" zł");
    return QStringLiteral("Netto: ") + money(net) + QStringLiteral(" zł • Brutto: ") +
           money(revenueGross) + QStringLiteral(" zł");
}

QString primerTotalHint(const core::Order& in) {
    return QStringLiteral("Podkład razem: ") + money(orderPrimerAmount(in)) + QStringLiteral(" zł");
}

QString topCoatNeedLine(double needKg, double powderKgPerM2) {
    return QStringLiteral("Planowane zużycie: ") + core::formatDecimal(needKg, 3) +
           QStringLiteral(" kg (") + core::formatDecimal(powderKgPerM2, 3) +
           QStringLiteral(" kg/m²)");
}

QString primerNeedLine(double needKg) {
    return QStringLiteral("Planowane zużycie podkładu: ") + core::formatDecimal(needKg, 3) +
           QStringLiteral(" kg");
}

QString orderVatSwitchLabel() {
    return QStringLiteral("Dolicz VAT %1%").arg(kOrderVatPercent);
}

}  // namespace korvina::orders
