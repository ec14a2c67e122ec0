#pragma once

#include "app/core/app_data.h"
#include "app/invoices/invoice_document.h"

#include <QString>

#include <cstdint>

namespace korvina::invoices {

// The shop the invoice tests work in: its company and one customer, Stal-Bud.
inline core::AppData invoiceShop(const QString& address = QStringLiteral("ul. Polna 1, Warszawa")) {
    core::AppData app;
    app.company.companyId = QStringLiteral("company-1");
    app.company.companyName = QStringLiteral("Lakiernia Korvina");
    app.company.address = address;
    app.company.taxId = QStringLiteral("1234563218");
    core::Customer c;
    c.id = QStringLiteral("c1");
    c.name = QStringLiteral("Stal-Bud");
    c.address = QStringLiteral("Kraków");
    c.taxId = QStringLiteral("5260250274");
    app.customers = {c};
    return app;
}

inline InvoiceLine netLine(std::int64_t quantity, std::int64_t price, const QString& vat,
                           std::int64_t discountBps = 0) {
    return InvoiceLine{.name = QStringLiteral("Malowanie proszkowe"),
                       .quantity = quantity,
                       .unit = QStringLiteral("usł."),
                       .price = price,
                       .vat = vat,
                       .discountBps = discountBps};
}

inline InvoiceLine grossLine(std::int64_t quantity, std::int64_t price, const QString& vat,
                             std::int64_t discountBps = 0) {
    InvoiceLine line = netLine(quantity, price, vat, discountBps);
    line.priceMode = QStringLiteral("gross");
    return line;
}

// An issued PLN invoice with the given lines and nothing else of note.
inline InvoiceDocument issuedInvoice(QList<InvoiceLine> lines) {
    return InvoiceDocument{
        .id = QStringLiteral("3f1c2a7e-9b4d-4e8a-8c55-0d2b6f9e1a42"),
        .companyId = QStringLiteral("company-1"),
        .issueDate = QStringLiteral("2026-03-02"),
        .saleDate = QStringLiteral("2026-03-01"),
        .dueDate = QStringLiteral("2026-03-16"),
        .seller = json::object{{"name", "Lakiernia Korvina"},
                               {"address", "ul. Polna 1, 00-001 Warszawa"},
                               {"nip", "1234563218"}},
        .buyer = json::object{{"name", "Stal-Bud"}, {"address", "Kraków"}, {"nip", ""}},
        .lines = std::move(lines),
        .number = QStringLiteral("FV/0001/2026"),
        .state = QStringLiteral("issued"),
        .account = QStringLiteral("PL04 1234 5678 9012 3456 7890 1234"),
        .method = QStringLiteral("Przelew"),
    };
}

}  // namespace korvina::invoices
