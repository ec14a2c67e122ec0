#pragma once

#include "app/base/json.h"
#include "app/invoices/invoice_document.h"

#include <QList>

#include <cstdint>

namespace korvina::invoices {

// Copies of the lines with the price negated; net and VAT negate exactly with it.
[[nodiscard]] QList<InvoiceLine> negatedLines(const QList<InvoiceLine>& lines);

// One reference per document: id, number, issueDate, kind, lines.
[[nodiscard]] json::array contractReferencesOf(const QList<InvoiceDocument>& documents);

// The lines of a new advance of `amount` (gross minor units) on a transaction whose lines are
// `contractLines` after earlier advances with `advanceLines`: the remaining lines themselves
// for the whole remainder, else one gross-priced line per VAT rate, the amount split over the
// rates' remaining gross by largest remainder. Every rate present in either list takes part,
// so a rate left only on an earlier advance is refused rather than skipped. Throws AppError.
[[nodiscard]] QList<InvoiceLine> advanceLines(const QList<InvoiceLine>& contractLines,
                                              const QList<InvoiceLine>& earlierAdvanceLines,
                                              std::int64_t amount);

// The draft of an advance (its `settlement.amount` set) or of a final invoice made ready to
// issue against its proforma: lines, payment entries, sale date and the settlement's
// contract keys. Throws AppError with the reason it cannot be issued.
[[nodiscard]] InvoiceDocument buildAdvanceOrFinalInvoice(const InvoiceDocument& draft,
                                                         const QList<InvoiceDocument>& documents);

}  // namespace korvina::invoices
