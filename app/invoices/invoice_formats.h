#pragma once

#include "app/core/tax_number.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace korvina::invoices {

// "1234,50 zł", "-0,05 EUR": two decimals by integer division, "," as separator, no
// thousands separator; "zł" for PLN, the code itself for other currencies. Exact for every
// 64-bit amount.
[[nodiscard]] QString formatMoneyMinor(std::int64_t amountMinor,
                                       const QString& currency = QStringLiteral("PLN"));

// The calendar day of an ISO-8601 date ("2026-03-05") or date-time (its local day); none
// when the text is neither.
[[nodiscard]] std::optional<QDate> calendarDateOf(const QString& text);
// "dd.MM.yyyy" of a stored ISO-8601 date or date-time. Throws AppError("Sprawdź daty
// dokumentu.") for a text that is not one.
[[nodiscard]] QString formatDatePl(const QString& isoText);
// "yyyy-MM-dd" of the day.
[[nodiscard]] QString formatIsoDate(const QDate& day);
// The first 10 characters of the moment's ISO-8601 text, "yyyy-MM-dd".
[[nodiscard]] QString isoDateOf(const QDateTime& moment);

// The one NIP check of the program: 10 digits (other characters ignored) with the weighted
// checksum modulo 11.
using core::isValidPolishNip;

// 26 digits once whitespace and a leading "PL" (any case) are removed, whose IBAN checksum
// (digits 3-26, "2521", digits 1-2, modulo 97) is 1. Any other character makes it invalid.
[[nodiscard]] bool isValidPolishAccountNumber(const QString& text);
// Equal once each has its whitespace and a leading "PL" (any case) removed.
[[nodiscard]] bool isSameBankAccount(const QString& a, const QString& b);

}  // namespace korvina::invoices
