#include "app/invoices/output/invoice_csv_export.h"

#include "app/base/csv_cells.h"
#include "app/invoices/invoice_settlement.h"
#include "app/invoices/invoice_totals.h"
#include "app/invoices/output/invoice_pdf_content.h"

namespace korvina::invoices {

namespace {

const QList<InvoiceCsvValue>& headers() {
    static const QList<InvoiceCsvValue> h = {
        QStringLiteral("Numer"),
        QStringLiteral("Rodzaj"),
        QStringLiteral("Wystawiono"),
        QStringLiteral("Sprzedaż"),
        QStringLiteral("Termin"),
        QStringLiteral("Klient"),
        QStringLiteral("NIP"),
        QStringLiteral("Zlecenie"),
        QStringLiteral("Netto w walucie dokumentu"),
        QStringLiteral("VAT w walucie dokumentu"),
        QStringLiteral("Brutto w walucie dokumentu"),
        QStringLiteral("Rozliczono w walucie dokumentu"),
        QStringLiteral("Pozostało w walucie dokumentu"),
        QStringLiteral("Korekta do"),
        QStringLiteral("Waluta"),
        QStringLiteral("Kurs do PLN"),
        QStringLiteral("VAT PLN"),
    };
    return h;
}

// A party's field as text: absent or null is empty, another value its JSON text.
QString partyText(const json::object& party, std::string_view key) {
    const json::value* v = party.if_contains(key);
    if (!v || v->is_null()) return {};
    if (v->is_string()) return base::toQString(v->as_string());
    return QString::fromStdString(json::serialize(*v));
}

double zlote(std::int64_t minor) {
    return static_cast<double>(minor) / 100.0;
}

bool isExported(const InvoiceDocument& d) {
    return d.state == QLatin1String("issued") && d.kind != QLatin1String("proforma");
}

}  // namespace

QString invoiceCsvCell(const InvoiceCsvValue& value) {
    if (const double* number = std::get_if<double>(&value))
        return base::quotedCsvCell(base::shortestDecimalText(*number));
    return base::guardedCsvCell(std::get<QString>(value), base::FormulaLead::AfterWhitespace);
}

QString invoiceCsvRow(const QList<InvoiceCsvValue>& cells) {
    QStringList out;
    out.reserve(cells.size());
    for (const InvoiceCsvValue& cell : cells) out << invoiceCsvCell(cell);
    return out.join(QLatin1Char(';'));
}

QString exportInvoicesCsv(const QList<InvoiceDocument>& documents) {
    QString text(QChar(0xFEFF));
    text += invoiceCsvRow(headers());
    text += QStringLiteral("\r\n");
    for (const InvoiceDocument& d : documents) {
        if (!isExported(d)) continue;
        // The totals the PDF and the register show (VAT rounded once per rate), so the
        // summary agrees with the documents beside it.
        const std::int64_t net = documentNetMinor(d);
        const std::int64_t vat = documentVatMinor(d);
        const std::int64_t gross = documentGrossMinor(d);
        const std::int64_t paid = paymentsSumMinor(d);
        text += invoiceCsvRow({
            d.number,
            invoiceKindTitle(d),
            d.issueDate,
            d.saleDate,
            d.dueDate,
            partyText(d.buyer, "name"),
            partyText(d.buyer, "nip"),
            d.orderNumber,
            zlote(net),
            zlote(vat),
            zlote(gross),
            zlote(paid),
            zlote(subtractMinor(gross, paid)),
            d.originalNumber,
            invoiceCurrencyOf(d),
            static_cast<double>(fxRateMicrosOf(d)) / 1'000'000.0,
            zlote(vatTotalPlnMinor(d)),
        });
        text += QStringLiteral("\r\n");
    }
    return text;
}

}  // namespace korvina::invoices
