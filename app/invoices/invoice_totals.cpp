#include "app/invoices/invoice_totals.h"

#include "app/invoices/invoice_formats.h"
#include "app/platform/app_error.h"

namespace korvina::invoices {

namespace {

QStringList documentRates(const InvoiceDocument& document) {
    QStringList rates = vatRatesOf(document.lines);
    if (isCorrectionWithVersions(document)) {
        for (const QList<InvoiceLine>* version :
             {&document.originalLines, &document.replacementLines}) {
            for (const QString& vat : vatRatesOf(*version)) {
                if (!rates.contains(vat)) rates.append(vat);
            }
        }
    }
    return rates;
}

VatRateTotal difference(const VatRateTotal& after, const VatRateTotal& before) {
    return VatRateTotal{
        .vat = after.vat,
        .netMinor = subtractMinor(after.netMinor, before.netMinor),
        .vatMinor = subtractMinor(after.vatMinor, before.vatMinor),
        .grossMinor = subtractMinor(after.grossMinor, before.grossMinor),
    };
}

template <typename Field>
std::int64_t sumOver(const InvoiceDocument& document, Field field) {
    std::int64_t sum = 0;
    for (const VatRateTotal& total : documentVatRateTotals(document)) {
        sum = addMinor(sum, total.*field);
    }
    return sum;
}

}  // namespace

QList<VatRateTotal> documentVatRateTotals(const InvoiceDocument& document) {
    QList<VatRateTotal> totals;
    const bool versions = isCorrectionWithVersions(document);
    for (const QString& vat : documentRates(document)) {
        totals.append(versions ? difference(vatRateTotal(document.replacementLines, vat),
                                            vatRateTotal(document.originalLines, vat))
                               : vatRateTotal(document.lines, vat));
    }
    return totals;
}

std::int64_t documentNetMinor(const InvoiceDocument& document) {
    return sumOver(document, &VatRateTotal::netMinor);
}

std::int64_t documentVatMinor(const InvoiceDocument& document) {
    return sumOver(document, &VatRateTotal::vatMinor);
}

std::int64_t documentGrossMinor(const InvoiceDocument& document) {
    return sumOver(document, &VatRateTotal::grossMinor);
}

std::int64_t vatOfRatePlnMinor(const InvoiceDocument& document, const QString& vat) {
    const std::int64_t rate = fxRateMicrosOf(document);
    if (isCorrectionWithVersions(document)) {
        return convertMinorToPln(vatRateTotal(document.replacementLines, vat).vatMinor, rate) -
               convertMinorToPln(vatRateTotal(document.originalLines, vat).vatMinor, rate);
    }
    return convertMinorToPln(vatRateTotal(document.lines, vat).vatMinor, rate);
}

std::int64_t vatTotalPlnMinor(const InvoiceDocument& document) {
    std::int64_t sum = 0;
    for (const QString& vat : documentRates(document)) {
        sum = addMinor(sum, vatOfRatePlnMinor(document, vat));
    }
    return sum;
}

QString invoiceStatusLabel(const InvoiceDocument& document, const QDate& today) {
    if (document.state == QLatin1String("draft")) return QStringLiteral("Szkic");
    const std::int64_t gross = documentGrossMinor(document);
    std::int64_t paid = 0;
    for (const json::value& entry : document.payments) {
        paid = addMinor(paid, base::requireInt(base::asObject(entry, "payment"), "amount"));
    }
    if (gross == paid) return QStringLiteral("Rozliczona");
    if (subtractMinor(gross, paid) < 0) return QStringLiteral("Do zwrotu");
    const std::optional<QDate> due = calendarDateOf(document.dueDate);
    if (!due)
        throw AppError(QStringLiteral("Sprawdź daty dokumentu."),
                       QStringLiteral("unreadable due date"));
    if (*due < today) return QStringLiteral("Po terminie");
    if (paid < 1) return QStringLiteral("Do zapłaty");
    return QStringLiteral("Częściowo opłacona");
}

}  // namespace korvina::invoices
