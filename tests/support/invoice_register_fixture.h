#pragma once

#include "app/base/json.h"
#include "app/invoices/invoice_document.h"
#include "app/invoices/invoice_list.h"
#include "app/invoices/invoice_totals.h"

#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>

namespace korvina::test {

// A register of `count` documents of every kind and state, in PLN and EUR, issued over 2025
// and 2026, paid nothing, partly, fully or too much, for 40 buyers; and KSeF TEST statuses for
// most issued ones. The same input gives the same register.
struct GeneratedInvoiceRegister {
    QList<invoices::InvoiceDocument> documents;
    invoices::KsefStatusMap statuses;
};

inline GeneratedInvoiceRegister generateInvoiceRegister(int count) {
    static const char* const kinds[] = {"invoice", "invoice", "invoice",   "proforma",
                                        "advance", "final",   "correction"};
    static const char* const ksefStates[] = {"not_sent",  "registered", "sending",
                                             "submitted", "processing", "accepted",
                                             "rejected",  "review",     "weird"};
    GeneratedInvoiceRegister r;
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % bound;
    };
    const QDate firstDay(2025, 1, 1);
    for (int i = 0; i < count; ++i) {
        invoices::InvoiceDocument d;
        d.id = QStringLiteral("doc-%1").arg(i);
        d.companyId = QStringLiteral("company-1");
        d.kind = QString::fromLatin1(kinds[next(7)]);
        d.state = next(5) == 0 ? QStringLiteral("draft") : QStringLiteral("issued");
        const QDate issued = firstDay.addDays(next(600));
        d.issueDate = issued.toString(Qt::ISODate);
        d.saleDate = d.issueDate;
        d.dueDate = issued.addDays(next(30)).toString(Qt::ISODate);
        const int buyer = static_cast<int>(next(40));
        d.buyer = json::object{
            {"name", base::toJsonString(QStringLiteral("Klient %1 Ślusarz").arg(buyer))},
            {"address", "Kraków"},
            {"nip",
             base::toJsonString(QStringLiteral("52602502%1").arg(buyer, 2, 10, QLatin1Char('0')))}};
        if (d.state == QLatin1String("issued"))
            d.number = QStringLiteral("FV/%1/2026").arg(i, 5, 10, QLatin1Char('0'));
        if (next(3) == 0) {
            d.orderId = QStringLiteral("order-%1").arg(next(200));
            d.orderNumber = QStringLiteral("ZL/2026/%1").arg(d.orderId.mid(6));
        }
        const std::int64_t price = 1000 + static_cast<std::int64_t>(next(500000));
        const bool negative = d.kind == QLatin1String("correction") && next(2) == 0;
        d.lines = {invoices::InvoiceLine{
            .name = QStringLiteral("Malowanie"),
            .quantity = 1000 + static_cast<std::int64_t>(next(3)) * 500,
            .unit = QStringLiteral("szt."),
            .price = negative ? -price : price,
            .vat = next(4) == 0 ? QStringLiteral("8") : QStringLiteral("23")}};
        if (next(8) == 0) d.extras = json::object{{"currency", "EUR"}, {"fxRateMicros", 4300000}};
        const std::uint32_t paid = next(5);
        if (paid == 1)
            d.payments.push_back(
                json::object{{"amount", static_cast<std::int64_t>(next(100000)) + 1},
                             {"date", base::toJsonString(d.issueDate)}});
        if (paid == 2)
            d.payments.push_back(
                json::object{{"amount", price * 2}, {"date", base::toJsonString(d.issueDate)}});
        if (paid == 3)
            d.payments.push_back(json::object{{"amount", invoices::documentGrossMinor(d)},
                                              {"date", base::toJsonString(d.issueDate)}});
        if (d.kind == QLatin1String("proforma") && d.state == QLatin1String("issued") &&
            next(3) == 0)
            d.convertedTo = QStringLiteral("doc-converted-%1").arg(i);
        if (d.state == QLatin1String("issued") && next(10) != 0) {
            json::object status{{"state", ksefStates[next(9)]}};
            if (next(20) == 0) status["refreshError"] = true;
            r.statuses.insert(d.id, status);
        }
        r.documents.append(std::move(d));
    }
    return r;
}

}  // namespace korvina::test
