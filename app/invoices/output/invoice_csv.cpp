#include "app/invoices/output/invoice_csv.h"

#include "app/invoices/invoice_amounts.h"
#include "app/invoices/invoice_settlement.h"
#include "app/invoices/invoice_totals.h"
#include "app/invoices/output/invoice_pdf_content.h"

#include <QRegularExpression>

namespace korvina::invoices {

namespace {

QString textField(const json::object& object, const char* key) {
    const json::value* v = object.if_contains(key);
    return v && v->is_string() ? base::toQString(v->get_string()) : QString();
}

}  // namespace

QString invoiceCsvNumber(std::int64_t units, std::int64_t scale) {
    const bool negative = units < 0;
    // Unsigned, so that the smallest 64-bit value has a magnitude too.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    const auto s = static_cast<std::uint64_t>(scale);
    const int digits = QString::number(s).size() - 1;
    QString fraction = QString::number(magnitude % s).rightJustified(digits, QLatin1Char('0'));
    while (fraction.size() > 1 && fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    if (fraction.isEmpty()) fraction = QStringLiteral("0");
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / s) +
           QLatin1Char('.') + fraction;
}

QString invoiceCsvCell(const QString& value, bool number) {
    static const QRegularExpression formula(QStringLiteral("^\\s*[=+@-]"));
    QString text = value;
    if (!number && formula.match(text).hasMatch()) text.prepend(QLatin1Char('\''));
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString invoicesCsvExportText(const QList<InvoiceDocument>& documents) {
    static const QStringList header{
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
    QStringList lines;
    QStringList cells;
    for (const QString& h : header) cells.append(invoiceCsvCell(h));
    lines.append(cells.join(QLatin1Char(';')));
    for (const InvoiceDocument& d : documents) {
        if (d.state != QLatin1String("issued") || d.kind == QLatin1String("proforma")) continue;
        std::int64_t net = 0;
        std::int64_t vat = 0;
        for (const InvoiceLine& line : d.lines) {
            net += lineNetMinor(line);
            vat += lineVatMinor(line);
        }
        const std::int64_t paid = paymentsSumMinor(d);
        const auto number = [](std::int64_t minor) {
            return invoiceCsvCell(invoiceCsvNumber(minor), true);
        };
        cells = {invoiceCsvCell(d.number),
                 invoiceCsvCell(invoiceKindTitle(d)),
                 invoiceCsvCell(d.issueDate),
                 invoiceCsvCell(d.saleDate),
                 invoiceCsvCell(d.dueDate),
                 invoiceCsvCell(textField(d.buyer, "name")),
                 invoiceCsvCell(textField(d.buyer, "nip")),
                 invoiceCsvCell(d.orderNumber),
                 number(net),
                 number(vat),
                 number(net + vat),
                 number(paid),
                 number(net + vat - paid),
                 invoiceCsvCell(d.originalNumber),
                 invoiceCsvCell(invoiceCurrencyOf(d)),
                 invoiceCsvCell(invoiceCsvNumber(fxRateMicrosOf(d), 1000000), true),
                 number(vatTotalPlnMinor(d))};
        lines.append(cells.join(QLatin1Char(';')));
    }
    return QChar(0xFEFF) + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

}  // namespace korvina::invoices
