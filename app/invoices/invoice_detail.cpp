#include "app/invoices/invoice_detail.h"

#include "app/core/backend/backend_client.h"
#include "app/invoices/invoice_amounts.h"
#include "app/invoices/invoice_formats.h"
#include "app/invoices/invoice_registry.h"
#include "app/invoices/invoice_settlement.h"
#include "app/invoices/invoice_totals.h"

namespace korvina::invoices {

namespace {

QString textOf(const json::object& map, std::string_view key) {
    const json::value* v = base::findValue(map, key);
    if (!v) return {};
    if (v->is_string()) return base::toQString(v->as_string());
    if (v->is_int64()) return QString::number(v->as_int64());
    return {};
}

}  // namespace

QString shortestDecimal(std::int64_t value, std::int64_t divisor) {
    const bool negative = value < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const auto d = static_cast<std::uint64_t>(divisor);
    QString fraction;
    std::uint64_t rest = magnitude % d;
    // The divisors are powers of ten: the digits end once the rest is gone.
    for (std::uint64_t unit = d / 10; rest != 0 && unit > 0; unit /= 10) {
        fraction += QChar(u'0' + static_cast<char16_t>(rest / unit));
        rest %= unit;
    }
    if (fraction.isEmpty()) fraction = QStringLiteral("0");
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / d) +
           QLatin1Char('.') + fraction;
}

QString invoiceEventLabel(const QString& event) {
    if (event == QLatin1String("issue")) return QStringLiteral("Wystawiono dokument");
    if (event == QLatin1String("payment")) return QStringLiteral("Zapisano rozliczenie");
    if (event == QLatin1String("save")) return QStringLiteral("Zapisano szkic");
    if (event == QLatin1String("import")) return QStringLiteral("Przeniesiono dokument");
    if (event == QLatin1String("delete")) return QStringLiteral("Usunięto szkic");
    return event;
}

InvoiceDetailContent invoiceDetailContent(const InvoiceDocument& document,
                                          const QList<json::object>& events) {
    const QString currency = invoiceCurrencyOf(document);
    const auto money = [&currency](std::int64_t minor) {
        return formatMoneyMinor(minor, currency);
    };
    InvoiceDetailContent c;
    c.buyer = textOf(document.buyer, "name") + QLatin1Char('\n') +
              textOf(document.buyer, "address") + QStringLiteral("\nNIP: ") +
              textOf(document.buyer, "nip");
    c.dates = QStringLiteral("Wystawiono: ") + document.issueDate + QStringLiteral("\nSprzedaż: ") +
              document.saleDate + QStringLiteral("\nTermin: ") + document.dueDate;
    for (const InvoiceLine& line : document.lines) {
        InvoiceDetailLine shown{.name = line.name};
        shown.terms = shortestDecimal(line.quantity, 1000) + QLatin1Char(' ') + line.unit +
                      QStringLiteral(" × ") + money(line.price) + QLatin1Char(' ') +
                      (isGrossPriced(line) ? QStringLiteral("brutto") : QStringLiteral("netto")) +
                      QStringLiteral(" • rabat ") + shortestDecimal(line.discountBps, 100) +
                      QStringLiteral("% • VAT ") + line.vat;
        try {
            shown.gross = money(lineGrossMinor(line));
        } catch (...) {
            shown.gross.clear();  // an amount past the safe range stays blank here
        }
        c.lines.append(shown);
    }
    try {
        c.totals = QStringLiteral("Netto: ") + money(documentNetMinor(document)) +
                   QStringLiteral("\nVAT: ") + money(documentVatMinor(document)) +
                   QStringLiteral("\nBrutto: ") + money(documentGrossMinor(document)) +
                   QStringLiteral("\nPozostało: ") + money(balanceDueMinor(document));
    } catch (...) {
        c.totals.clear();
    }
    if (!document.originalNumber.isEmpty())
        c.correction = QStringLiteral("Korekta do ") + document.originalNumber +
                       QStringLiteral(": ") + document.reason;
    c.notes = document.notes;
    if (!document.proformaNumber.isEmpty())
        c.proforma = QStringLiteral("Na podstawie proformy ") + document.proformaNumber;
    if (!contractIdOf(document).isEmpty()) {
        c.contract.append(QStringLiteral("Transakcja: ") +
                          textOf(document.settlement, "contractNumber"));
        try {
            std::int64_t value = 0;
            for (const InvoiceLine& line : contractLinesOf(document))
                value = addMinor(value, lineGrossMinor(line));
            c.contract.append(QStringLiteral("Wartość zamówienia: ") + money(value));
        } catch (...) {
            // unreadable contract lines: the value is left out
        }
        for (const json::object& ref : invoiceReferencesOf(document))
            c.contract.append(QStringLiteral("Rozliczenie ") + textOf(ref, "number") +
                              QStringLiteral(" · ") + textOf(ref, "issueDate"));
    }
    if (!document.convertedTo.isEmpty())
        c.converted = QStringLiteral("Przekształcona w fakturę ") + document.convertedNumber +
                      QStringLiteral(" — wpłaty rozliczaj na fakturze.");
    for (const json::object& event : events)
        c.history.append(textOf(event, "created_at") + QStringLiteral(" · ") +
                         invoiceEventLabel(textOf(event, "event")));
    for (const json::value& entry : document.payments) {
        if (!entry.is_object()) continue;
        const json::object& p = entry.as_object();
        const json::value* amount = base::findValue(p, "amount");
        const std::int64_t minor = amount && amount->is_int64() ? amount->as_int64() : 0;
        c.history.append(textOf(p, "date") + QStringLiteral(": ") + money(minor) +
                         QLatin1Char(' ') + textOf(p, "note"));
    }
    return c;
}

QCoro::Task<QList<json::object>> loadInvoiceEvents(const InvoiceRegistry& registry,
                                                   QString documentId) {
    QList<json::object> events;
    if (!registry.client) co_return events;
    try {
        core::backend::Query q = core::backend::Query::from("invoice_events");
        q.select("event,created_at,number")
            .eq("company_id", registry.companyId)
            .eq("invoice_id", documentId)
            .order("created_at", core::backend::Direction::Descending);
        QCoro::Task<json::value> reading = registry.client->fetch(q);
        const json::value rows = co_await std::move(reading);
        for (const json::value& row : base::asArray(rows, "invoice_events")) {
            const json::object& r = base::asObject(row, "invoice_events row");
            json::object event;
            for (const char* key : {"event", "created_at", "number"})
                event[key] = base::toJsonString(textOf(r, key));
            events.append(std::move(event));
        }
    } catch (...) {
        events.clear();  // the history then shows only the payments
    }
    co_return events;
}

}  // namespace korvina::invoices
