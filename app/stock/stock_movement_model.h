#pragma once

// What the stock movement and history dialogs compute: titles, the amount check and the
// booking, and the history rows.

#include "app/base/json.h"
#include "app/core/records/powder.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina::core {
class AppState;
}

namespace korvina::stock {

inline const QString kInvalidAmountMessage = QStringLiteral("Podaj prawidłową ilość.");
inline const QString kNoMovementsMessage =
    QStringLiteral("Brak zarejestrowanych ruchów magazynowych.");

// "Dostawa RAL 7016" / "Korekta RAL 7016".
[[nodiscard]] QString stockMovementTitle(const core::Powder& powder, bool delivery);
// "Aktualnie: 3.500 kg".
[[nodiscard]] QString stockMovementCurrentLine(const core::Powder& powder);
// "Dostarczono kg" / "Zmiana kg, np. -0,5".
[[nodiscard]] QString stockMovementAmountLabel(bool delivery);

struct StockMovementRequest {
    QString kind;  // "delivery", "correction", "loss"
    double deltaKg = 0;
};
// The movement the typed amount makes; none (kInvalidAmountMessage) for 0, an unreadable text
// or a stock that would fall below 0. A delivery is always positive.
[[nodiscard]] std::optional<StockMovementRequest> stockMovementRequest(const core::Powder& powder,
                                                                       bool delivery,
                                                                       const QString& amountText);

// "Zapisz": books the movement through adjustPowderStock; the message to show, none when
// booked.
QCoro::Task<std::optional<QString>> bookStockMovement(core::AppState& state, core::Powder powder,
                                                      bool delivery, QString amountText,
                                                      QString note);

// "Historia RAL 7016".
[[nodiscard]] QString powderHistoryTitle(const core::Powder& powder);

struct MovementHistoryRow {
    bool plus = true;  // the plus icon (amount 0 or more)
    QString title;     // "Dostawa • +25.000 kg"
    QString subtitle;  // "dd.MM.yyyy HH:mm" local, then the note on its own line
};
// A missing or mistyped column reads as empty (kind "Korekta", amount 0, no date, no note).
[[nodiscard]] MovementHistoryRow movementHistoryRow(const json::object& row);

}  // namespace korvina::stock
