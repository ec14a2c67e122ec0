#pragma once

#include "app/invoices/invoice_document.h"

#include <QDate>
#include <QString>

#include <cstdint>

namespace korvina::invoices {

inline const QDate kToday(2026, 3, 10);

inline InvoiceLine pdfLine(const QString& name, std::int64_t quantity, const QString& unit,
                           std::int64_t price, const QString& vat, std::int64_t discountBps = 0,
                           const QString& priceMode = QStringLiteral("net")) {
    return InvoiceLine{.name = name,
                       .quantity = quantity,
                       .unit = unit,
                       .price = price,
                       .vat = vat,
                       .discountBps = discountBps,
                       .priceMode = priceMode};
}

// An issued PLN invoice over three rates, partly paid, due by transfer. Its amounts:
// 23 %: 900,00 + 207,00 = 1 107,00; 8 %: 157,50 + 12,60 = 170,10; zw: 100,00;
// gross 1 377,10, paid 200,00, due 1 177,10.
inline InvoiceDocument pdfTestInvoice() {
    return InvoiceDocument{
        .id = QStringLiteral("7c0e2f4a-1b3d-4e5f-8a9b-0c1d2e3f4a5b"),
        .companyId = QStringLiteral("company-1"),
        .issueDate = QStringLiteral("2026-03-02"),
        .saleDate = QStringLiteral("2026-03-01"),
        .dueDate = QStringLiteral("2026-03-16"),
        .seller = json::object{{"name", "Lakiernia Proszkowa Żółw Sp. z o.o."},
                               {"address", "ul. Źródlana 5, 30-001 Kraków"},
                               {"nip", "1234563218"}},
        .buyer = json::object{{"name", "Ślusarstwo Gęś i Syn"},
                              {"address", "ul. Łąkowa 12, 60-100 Poznań"},
                              {"nip", "5260250274"}},
        .lines = {pdfLine(QStringLiteral("Malowanie proszkowe bram — RAL 7016"), 2000,
                          QStringLiteral("szt."), 45000, QStringLiteral("23")),
                  pdfLine(QStringLiteral("Piaskowanie elementów stalowych"), 1500,
                          QStringLiteral("m²"), 12000, QStringLiteral("8"), 1250),
                  pdfLine(QStringLiteral("Zażółć gęślą jaźń — transport"), 1000,
                          QStringLiteral("usł."), 10000, QStringLiteral("zw"), 0,
                          QStringLiteral("gross"))},
        .number = QStringLiteral("FV/0001/2026"),
        .state = QStringLiteral("issued"),
        .account = QStringLiteral("PL60 1020 1026 0000 0422 7020 1111"),
        .method = QStringLiteral("Przelew"),
        .notes = QStringLiteral("Odbiór własny w piątek."),
        .exemption = QStringLiteral("art. 43 ust. 1 pkt 37 ustawy o VAT"),
        .payments = json::array{json::object{{"date", "2026-03-05"},
                                             {"amount", 20000},
                                             {"type", "payment"},
                                             {"note", "Przedpłata gotówką"}}},
    };
}

}  // namespace korvina::invoices
