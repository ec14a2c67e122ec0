#pragma once

#include "app/invoices/invoice_document.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace korvina::invoices {

// A number cell: minor units as a decimal with "." and at least one digit after it
// (123000 → "1230.0", 9999 → "99.99", -1250 → "-12.5"); `scale` is 100 for money, 1000000 for
// a rate in micros.
[[nodiscard]] QString invoiceCsvNumber(std::int64_t units, std::int64_t scale = 100);
// One quoted cell. A text that a spreadsheet would read as a formula (optional white space,
// then "=", "+", "@" or "-") gets "'" in front; numbers are passed with `number` and never do.
[[nodiscard]] QString invoiceCsvCell(const QString& value, bool number = false);

// The accountant's CSV of the issued non-proforma documents, in list order: BOM, 17 quoted
// columns separated by ";", CR LF after every line. Amounts a document cannot give throw
// AppError.
[[nodiscard]] QString invoicesCsvExportText(const QList<InvoiceDocument>& documents);

}  // namespace korvina::invoices
