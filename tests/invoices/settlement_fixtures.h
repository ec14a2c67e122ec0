#pragma once

#include "app/invoices/invoice_document.h"
#include "tests/invoices/invoice_test_support.h"

#include <QString>

#include <cstdint>

namespace korvina::invoices {

inline json::object paymentMap(const QString& id, std::int64_t amount,
                               const QString& date = QStringLiteral("2026-03-03")) {
    json::object p;
    if (!id.isEmpty()) p["id"] = base::toJsonString(id);
    p["amount"] = amount;
    p["date"] = base::toJsonString(date);
    p["note"] = "";
    return p;
}

inline json::object withKey(json::object map, std::string_view key, json::value value) {
    map[key] = std::move(value);
    return map;
}

inline json::object portion(const QString& source, std::int64_t amount) {
    return json::object{{"sourcePaymentId", base::toJsonString(source)}, {"amount", amount}};
}

inline InvoiceDocument proformaWith(json::array payments,
                                    QList<InvoiceLine> lines = {netLine(1000, 100000, "23")}) {
    InvoiceDocument d = issuedInvoice(std::move(lines));
    d.id = QStringLiteral("pf");
    d.kind = QStringLiteral("proforma");
    d.number = QStringLiteral("PF/0001/2026");
    d.payments = std::move(payments);
    return d;
}

// An issued advance of the proforma "pf" for `gross` at one rate, funded by `payments`.
inline InvoiceDocument advanceOf(const QString& id, std::int64_t gross, json::array payments,
                                 const QString& vat = QStringLiteral("23")) {
    InvoiceDocument d = issuedInvoice({grossLine(1000, gross, vat)});
    d.id = id;
    d.kind = QStringLiteral("advance");
    d.number = QStringLiteral("ZAL/") + id;
    d.payments = std::move(payments);
    d.settlement = json::object{{"contractId", "pf"}, {"amount", gross}};
    return d;
}

// An advance entry drawn from the proforma receipt `source`.
inline json::object transferOf(const QString& advanceId, const QString& source,
                               std::int64_t amount) {
    json::object p =
        paymentMap(QStringLiteral("advance-") + advanceId + QLatin1Char('-') + source, amount);
    p["type"] = "advance_transfer";
    p["sourcePaymentId"] = base::toJsonString(source);
    p["receiptType"] = "cash";
    return p;
}

// An issued correction lowering the advance from `before` to `after` gross.
inline InvoiceDocument correctionOf(const QString& id, const InvoiceDocument& advance,
                                    std::int64_t before, std::int64_t after,
                                    json::array payments = {}) {
    InvoiceDocument d = issuedInvoice({grossLine(1000, after - before, "23")});
    d.id = id;
    d.kind = QStringLiteral("correction");
    d.number = QStringLiteral("KOR/") + id;
    d.originalId = advance.id;
    d.originalLines = {grossLine(1000, before, "23")};
    d.replacementLines = {grossLine(1000, after, "23")};
    d.payments = std::move(payments);
    d.settlement = json::object{{"contractId", "pf"}, {"originalKind", "advance"}};
    return d;
}

}  // namespace korvina::invoices
