#pragma once

#include "app/invoices/invoice_document.h"

namespace korvina::invoices {

// The issue check, eleven rules in order; the first that fails throws AppError with its
// message: the currency; for a foreign currency the kind of document and the confirmed NBP
// rate; the MPP flag; the recipient; the tax numbers; the parties; the lines; the VAT
// exemption; the due date; the dates; the proforma behind an advance or final invoice.
void validateInvoiceDocument(const InvoiceDocument& document);

// A text "yyyy-MM-dd" that names a real day and reads back the same.
[[nodiscard]] bool isCanonicalDate(const QString& text);

}  // namespace korvina::invoices
