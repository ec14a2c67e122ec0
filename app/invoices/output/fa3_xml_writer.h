#pragma once

#include "app/invoices/invoice_document.h"

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace korvina::invoices {

// The target namespace of the FA(3) schema of 25 June 2025.
inline constexpr char kFa3Namespace[] = "http://crd.gov.pl/wzor/2025/06/25/13775/";

// The FA(3) e-invoice (system code "FA (3)", schema version "1-0E") of an issued VAT, advance
// or final invoice, as one line of XML to be stored as UTF-8. `createdAt` is the moment of
// the export; `scopeConfirmed` the user's tick that the sale is an ordinary domestic one.
// Throws AppError with every problem of checkFa3Export, the correction and the confirmation
// messages joined by "\n"; with the 31-dates message; with the PLN conversion's range
// message; or when a text holds characters XML cannot carry. Nothing is written then.
[[nodiscard]] QString buildFa3Xml(const InvoiceDocument& document, const QDateTime& createdAt,
                                  bool scopeConfirmed);

// "-5.00", "123.45", "0.07": units without grouping, "." and two digits.
[[nodiscard]] QString formatMinorDecimal(std::int64_t amountMinor);
// "&" first, then "<", ">", the double quote and "'" as entities. Throws AppError for a
// character XML 1.0 cannot hold (control characters other than tab and line breaks, lone
// surrogates, U+FFFE, U+FFFF), which no escape can carry.
[[nodiscard]] QString escapeXmlText(const QString& text);

}  // namespace korvina::invoices
