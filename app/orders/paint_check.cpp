#include "app/orders/paint_check.h"

#include "app/core/typed_numbers.h"
#include "app/orders/pricing.h"

#include <QHash>

namespace korvina::orders {

namespace {

bool stockCovers(double needKg, const core::Powder& p) {
    return needKg <= p.quantityKg + kPaintStockToleranceKg;
}

QString slotName(PaintSlot slot) {
    return slot == PaintSlot::topCoat ? QStringLiteral("Farba nawierzchniowa")
                                      : QStringLiteral("Podkład");
}

}  // namespace

QList<PaintShortage> checkOrderPaintStock(const core::RecordList<core::Powder>& powders,
                                          const std::optional<QString>& topCoatId,
                                          const std::optional<QString>& primerId,
                                          bool requiresPrimer, double areaM2,
                                          double powderKgPerM2) {
    const double need = plannedPowderKg(powderKgPerM2, areaM2);
    QHash<QString, const core::Powder*> byId;
    for (const core::Powder& p : powders) {
        if (!byId.contains(p.id)) byId.insert(p.id, &p);
    }
    QList<PaintShortage> shortages;
    auto check = [&](PaintSlot slot, const std::optional<QString>& id) {
        const core::Powder* p = id ? byId.value(*id, nullptr) : nullptr;
        if (p && p->isPrimer != (slot == PaintSlot::primer)) p = nullptr;
        if (!p) {
            shortages.append({slot, need, std::nullopt});
        } else if (!(p->quantityKg > p->minimumKg && stockCovers(need, *p))) {
            shortages.append({slot, need, *p});
        }
    };
    check(PaintSlot::topCoat, topCoatId);
    if (requiresPrimer) check(PaintSlot::primer, primerId);
    return shortages;
}

QString paintShortageText(const PaintShortage& s) {
    const QString slot = slotName(s.slot);
    if (!s.powder) return slot + QStringLiteral(": nie przypisano farby z magazynu.");
    const core::Powder& p = *s.powder;
    const QString prefix =
        slot + QStringLiteral(" • ") + p.ralColor + QStringLiteral(" • ") + p.name;
    if (stockCovers(s.needKg, p)) {
        return prefix + QStringLiteral(": stan ") + core::formatDecimal(p.quantityKg, 3) +
               QStringLiteral(" kg, minimum ") + core::formatDecimal(p.minimumKg, 3) +
               QStringLiteral(" kg.");
    }
    return prefix + QStringLiteral(": potrzeba ") + core::formatDecimal(s.needKg, 3) +
           QStringLiteral(" kg, w magazynie ") + core::formatDecimal(p.quantityKg, 3) +
           QStringLiteral(" kg.");
}

OrderPowderPlan planOrderPowders(const core::RecordList<core::Powder>& powders,
                                 const std::optional<QString>& topCoatId,
                                 const std::optional<QString>& primerId, bool requiresPrimer,
                                 double areaM2, double powderKgPerM2) {
    const double need = plannedPowderKg(powderKgPerM2, areaM2);
    OrderPowderPlan plan;
    const std::optional<core::Powder> topCoat =
        topCoatId ? core::findPowderById(powders, *topCoatId) : std::nullopt;
    if (topCoat) {
        plan.reservedPowderId = topCoat->id;
        plan.reservedPowderKg = need;
    }
    std::optional<core::Powder> primer;
    if (requiresPrimer && primerId) {
        plan.primerPowderId = *primerId;
        plan.primerPowderKg = need;
        primer = core::findPowderById(powders, *primerId);
    }
    plan.powderCost = orderPowderCost(plan.reservedPowderKg, topCoat ? topCoat->unitCost : 0.0,
                                      plan.primerPowderKg, primer ? primer->unitCost : 0.0);
    return plan;
}

QString powderPickerEntryText(const core::Powder& p) {
    return p.ralColor + QStringLiteral(" • ") + p.name + QStringLiteral(" (") +
           core::formatDecimal(p.quantityKg, 2) + QStringLiteral(" kg)");
}

}  // namespace korvina::orders
