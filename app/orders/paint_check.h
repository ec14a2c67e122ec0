#pragma once

#include "app/core/records/powder.h"

#include <QList>
#include <QString>

#include <optional>

namespace korvina::orders {

enum class PaintSlot { topCoat, primer };

// One warning of the paint check: a slot without a usable powder, or a powder whose stock does
// not cover the need or is at its minimum.
struct PaintShortage {
    PaintSlot slot = PaintSlot::topCoat;
    double needKg = 0.0;
    std::optional<core::Powder> powder;  // none: nothing (usable) assigned

    friend bool operator==(const PaintShortage&, const PaintShortage&) = default;
};

// Stock within this much of the need still covers it.
inline constexpr double kPaintStockToleranceKg = 0.000001;

// The warnings for an order's powders, the top coat first; the primer only when required. A
// powder of the wrong kind for its slot counts as not assigned. Empty: nothing to report.
[[nodiscard]] QList<PaintShortage> checkOrderPaintStock(
    const core::RecordList<core::Powder>& powders, const std::optional<QString>& topCoatId,
    const std::optional<QString>& primerId, bool requiresPrimer, double areaM2,
    double powderKgPerM2);

// "Farba nawierzchniowa: nie przypisano farby z magazynu.", "<slot> • <RAL> • <name>: stan …,
// minimum …." or "…: potrzeba …, w magazynie …."
[[nodiscard]] QString paintShortageText(const PaintShortage& shortage);

inline constexpr auto kPaintWarningTitle = "Niski stan farby";
inline constexpr auto kPaintWarningHint =
    "Możesz zapisać zlecenie. Przypisz farbę lub uzupełnij magazyn przed malowaniem.";
inline constexpr auto kAssignPowderLater = "Przypiszę farbę później";

// The powders a new order reserves and what they cost: the planned need of the chosen top coat
// (when it is in stock) and of the chosen primer (only while the primer is on); the cost uses each
// powder's cost per kg, 0 for a powder not in stock.
struct OrderPowderPlan {
    std::optional<QString> reservedPowderId;
    double reservedPowderKg = 0.0;
    std::optional<QString> primerPowderId;
    double primerPowderKg = 0.0;
    double powderCost = 0.0;
};

[[nodiscard]] OrderPowderPlan planOrderPowders(const core::RecordList<core::Powder>& powders,
                                               const std::optional<QString>& topCoatId,
                                               const std::optional<QString>& primerId,
                                               bool requiresPrimer, double areaM2,
                                               double powderKgPerM2);

// A powder picker entry: "RAL 9005 • Interpon (12.50 kg)".
[[nodiscard]] QString powderPickerEntryText(const core::Powder& powder);

}  // namespace korvina::orders
