#pragma once

// The operations that change the shop's powder stock, and what the stock screens compute of
// it. Every change runs as a guarded task (core::runAppStateTask): nothing comes back on
// success, else the Polish message of the failure. Each goes to the backend, or into the
// offline queue when it cannot be reached, before the local list changes.

#include "app/base/json.h"
#include "app/core/records/order.h"
#include "app/core/records/powder.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina::core {
class AppState;
}

namespace korvina::stock {

inline const QString kInvalidMovementMessage =
    QStringLiteral("Nieprawidłowa ilość lub rodzaj ruchu magazynowego.");
inline const QString kInvalidPurchaseMessage =
    QStringLiteral("Ilość musi być dodatnia, a cena nie może być ujemna.");
// The note of the movement that books a stock figure changed in a powder's data.
inline const QString kEditCorrectionNote = QStringLiteral("Zmiana stanu w danych farby");

// The `powders` row of a new powder: id, company_id, product_name, ral_color, finish,
// quantity_kg, minimum_kg, unit_cost, is_primer, supplier_id. Without the price right of the
// member there is no unit_cost.
[[nodiscard]] json::object powderToBackendRow(const core::AppState& state,
                                              const core::Powder& powder);
// The row of a stored powder: as above without quantity_kg and unit_cost, which only the stock
// procedures change, so a copy edited here never puts back what the backend booked since.
[[nodiscard]] json::object storedPowderBackendRow(const core::AppState& state,
                                                  const core::Powder& powder);

// A new powder. Without the price right its price is not kept.
QCoro::Task<std::optional<QString>> savePowder(core::AppState& state, core::Powder powder);

// A changed stored powder. Its stock figure is not sent: when the edited `quantityKg` differs
// from `shownQuantityKg` (what the form showed when it opened), the difference is booked as a
// "correction" movement, so a stock change made meanwhile elsewhere stays. Its price stays as
// the purchases made it. Updating a powder no longer in the list sends it and adds nothing.
QCoro::Task<std::optional<QString>> updatePowder(core::AppState& state, core::Powder powder,
                                                 double shownQuantityKg);

QCoro::Task<std::optional<QString>> deletePowder(core::AppState& state, core::Powder powder);

// One stock movement through `adjust_powder_stock_once`, with a fresh operation id that its
// queued entry keeps for the replay. `kind` is "delivery", "return", "correction" or "loss".
QCoro::Task<std::optional<QString>> adjustPowderStock(core::AppState& state, QString kind,
                                                      QString note, core::Powder powder,
                                                      double deltaKg);

// A delivery with its net price per kg through `record_powder_purchase`; the local copy gets
// the weighted average price. Without the price right no price is sent and the average stays.
QCoro::Task<std::optional<QString>> recordPowderPurchase(core::AppState& state, core::Powder powder,
                                                         double deliveredKg, double unitCost,
                                                         QString supplierName,
                                                         QString invoiceNumber,
                                                         QString sourceFileName);

// The powder's latest 100 movements, newest first, each with movement_type,
// quantity_delta_kg, note and created_at; empty when nobody is signed in. Failures reach the
// caller.
QCoro::Task<QList<json::object>> fetchPowderMovements(core::AppState& state, QString powderId);

// "Dostawa", "Zwrot", "Korekta", "Strata", "Zużycie"; any other kind "Korekta".
[[nodiscard]] QString movementKindLabel(const QString& kind);

// Low stock: at most the minimum (a powder exactly at its minimum is low).
[[nodiscard]] bool isLowStock(const core::Powder& powder);
// The stock bar's fill: 1 without a minimum, else quantity / (3 × minimum) within 0..1.
[[nodiscard]] double stockBarValue(const core::Powder& powder);

// What the orders not yet collected hold of a powder: as top coat and as primer.
struct PowderReservation {
    double reservedKg = 0.0;
    double freeKg = 0.0;  // stock less what is reserved, never below 0
    int orderCount = 0;
};
[[nodiscard]] PowderReservation powderReservation(const core::Powder& powder,
                                                  const core::RecordList<core::Order>& orders);

}  // namespace korvina::stock
