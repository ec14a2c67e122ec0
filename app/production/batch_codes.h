#pragma once

#include <QRegularExpression>
#include <QString>

#include <optional>

namespace korvina::production {

// An identifier of 8-4-4-4-12 hexadecimal digits, matched without regard to case.
[[nodiscard]] const QRegularExpression& batchUuidPattern();

// The batch label's QR text: "KB1:", the company id, ":" and the batch id, both in lower case.
// Throws AppError("Nieprawidłowy identyfikator partii.") when an id is no identifier.
[[nodiscard]] QString buildBatchQrPayload(const QString& companyId, const QString& batchId);

// The batch id (lower case) of a label of the current company; nothing for any other text:
// another company's label, an order label, a lower-case prefix, a part too many.
[[nodiscard]] std::optional<QString> parseBatchQrPayload(const QString& text,
                                                         const QString& currentCompanyId);

}  // namespace korvina::production
