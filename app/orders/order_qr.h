#pragma once

#include <QRegularExpression>
#include <QString>

#include <optional>

namespace korvina::orders {

// An identifier of 8-4-4-4-12 hexadecimal digits, either case.
[[nodiscard]] const QRegularExpression& uuidPattern();

// The text of an order's QR label: "KV1:", the company id, ":" and the order id, both in lower
// case. Throws AppError("Nieprawidłowy identyfikator zlecenia.") when an id is no identifier.
[[nodiscard]] QString buildOrderQrPayload(const QString& companyId, const QString& orderId);

// The order id (lower case) of a label of the current company; nothing for any other text,
// including a label of another company.
[[nodiscard]] std::optional<QString> parseOrderQrPayload(const QString& text,
                                                         const QString& currentCompanyId);

}  // namespace korvina::orders
