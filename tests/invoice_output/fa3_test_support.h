#pragma once

#include "app/invoices/invoice_document.h"
#include "tests/support/fa3_schema.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>

namespace korvina::invoices {

inline InvoiceLine fa3Line(std::int64_t quantity, std::int64_t price, const QString& vat,
                           std::int64_t discountBps = 0, const QString& mode = "net") {
    return InvoiceLine{.name = QStringLiteral("Malowanie proszkowe RAL 9005"),
                       .quantity = quantity,
                       .unit = QStringLiteral("szt."),
                       .price = price,
                       .vat = vat,
                       .discountBps = discountBps,
                       .priceMode = mode};
}

inline json::object fa3Payment(const QString& date, std::int64_t amount,
                               const char* type = nullptr) {
    json::object payment{{"date", base::toJsonString(date)}, {"amount", amount}};
    if (type) payment["type"] = type;
    return payment;
}

// An issued, synced PLN VAT invoice at 23 % and 8 % that the export accepts.
inline InvoiceDocument fa3Invoice() {
    return InvoiceDocument{
        .id = QStringLiteral("7a0c5e52-3d1b-4c41-9a8e-2f6b1d0c9e11"),
        .companyId = QStringLiteral("company-1"),
        .issueDate = QStringLiteral("2026-03-05"),
        .saleDate = QStringLiteral("2026-03-04"),
        .dueDate = QStringLiteral("2026-03-19"),
        .seller = json::object{{"name", "Lakiernia Korvina Sp. z o.o."},
                               {"address", "ul. Polna 1, 00-001 Warszawa"},
                               {"nip", "1234563218"}},
        .buyer = json::object{{"name", "Stal-Bud S.A."},
                              {"address", "ul. Hutnicza 7, 30-001 Kraków"},
                              {"nip", "5260250274"}},
        .lines = {fa3Line(2000, 15000, "23"), fa3Line(1500, 10800, "8", 0, "gross")},
        .number = QStringLiteral("FV/0007/2026"),
        .state = QStringLiteral("issued"),
        .account = QStringLiteral("PL61 1090 1014 0000 0712 1981 2874"),
        .method = QStringLiteral("Przelew"),
    };
}

// The same sale in euro at a confirmed NBP rate of 4.3123 for the day before the sale.
inline InvoiceDocument fa3EuroInvoice() {
    InvoiceDocument d = fa3Invoice();
    d.extras = json::object{{"currency", "EUR"},           {"fxRateMicros", 4312300},
                            {"fxTable", "042/A/NBP/2026"}, {"fxDate", "2026-03-03"},
                            {"fxBasisDate", "2026-03-04"}, {"fxConfirmed", true}};
    return d;
}

inline json::array fa3LinesJson(const QList<InvoiceLine>& lines) {
    json::array out;
    for (const InvoiceLine& line : lines) out.emplace_back(invoiceLineToJson(line));
    return out;
}

// An advance received on the proforma's whole order.
inline InvoiceDocument fa3Advance() {
    InvoiceDocument d = fa3Invoice();
    d.kind = QStringLiteral("advance");
    d.number = QStringLiteral("FZ/0002/2026");
    d.lines = {fa3Line(1000, 40000, "23")};
    d.settlement = json::object{
        {"contractId", "proforma-1"},
        {"contractNumber", "PF/0001/2026"},
        {"contractLines", fa3LinesJson({fa3Line(12500, 8000, "23"), fa3Line(3000, 5000, "8")})}};
    return d;
}

// The final settlement of that order after two advance invoices.
inline InvoiceDocument fa3Final() {
    InvoiceDocument d = fa3Advance();
    d.kind = QStringLiteral("final");
    d.number = QStringLiteral("FV/0009/2026");
    d.lines = {fa3Line(1000, 60000, "23"), fa3Line(1000, 15000, "8")};
    d.settlement["references"] = json::array{json::object{{"number", "FZ/0001/2026"}},
                                             json::object{{"number", "FZ/0002/2026"}}};
    return d;
}

inline QDateTime fa3CreatedAt() {
    return QDateTime(QDate(2026, 3, 5), QTime(9, 5, 7, 120), Qt::UTC);
}

// Validates FA(3) text with xmllint against the schema copied beside the tests, offline.
using test::SchemaResult;

inline SchemaResult validateFa3(const QString& xml) {
    return test::validateFa3(xml, QStringLiteral(KORVINA_FA3_SCHEMA_DIR));
}

}  // namespace korvina::invoices
