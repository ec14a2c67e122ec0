#pragma once

#include "app/invoices/invoice_document.h"

#include <QList>
#include <QString>

#include <variant>

namespace korvina::invoices {

// A cell of the accountant's summary: a text, or a number written as a number.
using InvoiceCsvValue = std::variant<QString, double>;

// A text in quotes, "'" in front when it could start a formula (white space first
// included), quotes doubled; a number in its shortest form with "." and never guarded.
[[nodiscard]] QString invoiceCsvCell(const InvoiceCsvValue& value);
// The cells joined with ";".
[[nodiscard]] QString invoiceCsvRow(const QList<InvoiceCsvValue>& cells);

// The summary of the issued documents other than proformas, in the list's order: the
// byte-order mark, the 17 headers, one line per document, "\r\n" between and after the
// lines. Amounts in the document's currency, the VAT also in PLN. Throws AppError for a PLN
// conversion out of range, base::JsonError for a payment without an integer amount.
[[nodiscard]] QString exportInvoicesCsv(const QList<InvoiceDocument>& documents);

}  // namespace korvina::invoices
