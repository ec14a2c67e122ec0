#pragma once

#include "app/base/json.h"

#include <QString>

#include <cstdint>
#include <string_view>

namespace korvina::invoices {

// The number texts of the invoice PDF, in the Polish forms a reader of the page expects.

// "#,##0.00": "1 234 567,05", "-0,50"; the thousands are grouped with a no-break space
// (U+00A0), as the Polish locale does. Exact for every 64-bit amount.
[[nodiscard]] QString formatPdfMoney(std::int64_t amountMinor);
// The same followed by one space and the currency code: "500,00 PLN".
[[nodiscard]] QString formatPdfMoney(std::int64_t amountMinor, const QString& currency);
// Thousandths of a unit as "0.###": 1500 → "1,5", 2000 → "2", 1234 → "1,234".
[[nodiscard]] QString formatPdfQuantity(std::int64_t thousandths);
// Basis points as "0.##%": 1250 → "12,5%", 0 → "0%".
[[nodiscard]] QString formatPdfDiscount(std::int64_t basisPoints);
// "23%" for a rate that is a whole number, any other text as stored ("zw", "np").
[[nodiscard]] QString formatPdfVatRate(const QString& vat);
// PLN per unit in millionths as the shortest decimal with "." and at least one decimal:
// 4312300 → "4.3123", 4000000 → "4.0".
[[nodiscard]] QString formatPdfFxRate(std::int64_t rateMicros);

// The text under `key` of a map of texts; "" when absent or not text.
[[nodiscard]] QString mapText(const json::object& map, std::string_view key);

}  // namespace korvina::invoices
