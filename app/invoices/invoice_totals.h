#pragma once

#include "app/invoices/invoice_amounts.h"
#include "app/invoices/invoice_document.h"

#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>

namespace korvina::invoices {

// A document's amounts by VAT rate, each rate rounded once (vatRateTotal). A correction that
// carries its versions gives, rate by rate, its replacement lines' total minus its original
// lines' total; any other document the total of its `lines`. Rates in the order first seen
// over `lines` (then the versions' lines). Every document total below is a sum of these.
[[nodiscard]] QList<VatRateTotal> documentVatRateTotals(const InvoiceDocument& document);
[[nodiscard]] std::int64_t documentNetMinor(const InvoiceDocument& document);
[[nodiscard]] std::int64_t documentVatMinor(const InvoiceDocument& document);
[[nodiscard]] std::int64_t documentGrossMinor(const InvoiceDocument& document);

// The VAT of one rate in PLN grosze, converted at fxRateMicrosOf; for a correction with its
// versions the converted replacement VAT minus the converted original VAT. Throws AppError
// when a converted amount leaves the safe range (convertMinorToPln).
[[nodiscard]] std::int64_t vatOfRatePlnMinor(const InvoiceDocument& document, const QString& vat);
// The sum of vatOfRatePlnMinor over the document's rates; each rate is converted on its own,
// so this can differ from converting the whole VAT at once.
[[nodiscard]] std::int64_t vatTotalPlnMinor(const InvoiceDocument& document);

// The status shown in lists and the PDF: "Szkic" (draft), "Rozliczona" (paid = gross),
// "Do zwrotu" (paid above gross), "Po terminie" (due before `today`), "Do zapłaty" (nothing
// paid), else "Częściowo opłacona". Paid counts every payment's signed `amount`. Throws
// base::JsonError for a payment without an integer amount and AppError for an unreadable
// due date, where those are needed.
[[nodiscard]] QString invoiceStatusLabel(const InvoiceDocument& document, const QDate& today);

}  // namespace korvina::invoices
