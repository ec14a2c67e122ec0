#include "app/stock/stock_movement_model.h"

#include "app/stock/powder_stock.h"
#include "app/stock/stock_numbers.h"

#include "app/base/json.h"

#include <QDateTime>

#include <cmath>

namespace korvina::stock {

QString stockMovementTitle(const core::Powder& powder, bool delivery) {
    return (delivery ? QStringLiteral("Dostawa ") : QStringLiteral("Korekta ")) + powder.ralColor;
}

QString stockMovementCurrentLine(const core::Powder& powder) {
    return QStringLiteral("Aktualnie: ") + formatFixed(powder.quantityKg, 3) +
           QStringLiteral(" kg");
}

QString stockMovementAmountLabel(bool delivery) {
    return delivery ? QStringLiteral("Dostarczono kg") : QStringLiteral("Zmiana kg, np. -0,5");
}

std::optional<StockMovementRequest> stockMovementRequest(const core::Powder& powder, bool delivery,
                                                         const QString& amountText) {
    double amount = parseDecimalText(amountText).value_or(0.0);
    if (delivery) amount = std::abs(amount);
    if (amount == 0 || powder.quantityKg + amount < 0) return std::nullopt;
    QString kind = delivery ? QStringLiteral("delivery")
                            : (amount >= 0 ? QStringLiteral("correction") : QStringLiteral("loss"));
    return StockMovementRequest{kind, amount};
}

QCoro::Task<std::optional<QString>> bookStockMovement(core::AppState& state, core::Powder powder,
                                                      bool delivery, QString amountText,
                                                      QString note) {
    const std::optional<StockMovementRequest> request =
        stockMovementRequest(powder, delivery, amountText);
    if (!request) co_return kInvalidAmountMessage;
    QCoro::Task<std::optional<QString>> booking =
        adjustPowderStock(state, request->kind, note.trimmed(), powder, request->deltaKg);
    co_return co_await std::move(booking);
}

QString powderHistoryTitle(const core::Powder& powder) {
    return QStringLiteral("Historia ") + powder.ralColor;
}

MovementHistoryRow movementHistoryRow(const json::object& row) {
    const auto text = [&](const char* key) {
        const json::value* v = row.if_contains(key);
        return v && v->is_string() ? base::toQString(v->as_string()) : QString();
    };
    double amount = 0;
    if (const json::value* v = row.if_contains("quantity_delta_kg"); v && v->is_number())
        amount = v->to_number<double>();
    MovementHistoryRow r;
    r.plus = amount >= 0;
    r.title = movementKindLabel(text("movement_type")) + QStringLiteral(" • ") +
              (amount > 0 ? QStringLiteral("+") : QString()) + formatFixed(amount, 3) +
              QStringLiteral(" kg");
    if (const std::optional<QDateTime> at = base::parseIsoDateTime(text("created_at")))
        r.subtitle = at->toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    const QString note = text("note");
    if (!note.isEmpty())
        r.subtitle += (r.subtitle.isEmpty() ? QString() : QStringLiteral("\n")) + note;
    return r;
}

}  // namespace korvina::stock
