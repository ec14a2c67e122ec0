#pragma once

#include "app/invoices/invoice_document.h"

#include <QString>

#include <optional>

namespace korvina::invoices {

// The rules a document must meet to be issued (currency and rate, recipient, parties, lines,
// exemption, dates, the proforma behind an advance or final invoice), first failure first.
// The FA(3) export only needs to know whether one fails; the message says which.
[[nodiscard]] std::optional<QString> invoiceIssueProblem(const InvoiceDocument& document);

// One line as the issue check takes it: non-blank name and unit, quantity 1 to 1000000000,
// |price| at most 1000000000 and negative only on corrections, advance and final invoices,
// discount 0 to 10000, price mode "net" or "gross", VAT "23", "8", "5", "0", "zw" or "np".
[[nodiscard]] bool passesLineCheck(const InvoiceLine& line, const QString& kind);

// "yyyy-MM-dd" naming a real day: written back it gives the same text (2025-02-30 fails).
[[nodiscard]] bool isIsoCalendarDate(const QString& text);

}  // namespace korvina::invoices
