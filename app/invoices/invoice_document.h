#pragma once

#include "app/base/json.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace korvina::invoices {

// One line of a document. Money in minor units of the document's currency, quantity in
// thousandths of the unit (1500 = 1.5), discount in basis points (10000 = 100 %).
struct InvoiceLine {
    QString name{};
    std::int64_t quantity = 0;
    QString unit{};
    // Net or gross according to `priceMode`; negative on lines that subtract.
    std::int64_t price = 0;
    QString vat{};  // "23", "8", "5", "0", "zw" (exempt) or "np" (not subject)
    std::int64_t discountBps = 0;
    QString priceMode = QStringLiteral("net");  // "net" or "gross"

    friend bool operator==(const InvoiceLine&, const InvoiceLine&) = default;
};

// Every sales document: a VAT invoice, proforma, advance, final invoice or correction, as a
// draft or issued. A value: changes are new documents made by copyInvoiceWithPatch.
// `seller` and `buyer` are maps of texts (`name`, `address`, `nip`, optionally `country`);
// `payments` holds maps with an integer `amount` (negative for money returned); `settlement`
// and `extras` are held as they come.
struct InvoiceDocument {
    QString id{};
    QString companyId{};
    QString issueDate{};  // "yyyy-MM-dd"
    QString saleDate{};
    QString dueDate{};
    json::object seller{};
    json::object buyer{};
    QList<InvoiceLine> lines{};
    QString number{};                          // empty until the backend issues the document
    QString kind = QStringLiteral("invoice");  // "invoice", "proforma", "advance", "final",
                                               // "correction"
    QString state = QStringLiteral("draft");   // "draft" or "issued"
    QString orderId{};
    QString orderNumber{};
    QString account{};
    QString method{};  // "Przelew", "Gotówka", "Karta"
    QString notes{};
    QString exemption{};
    QString originalId{};
    QString originalNumber{};
    QString reason{};
    json::array payments{};
    std::int64_t revision = 0;
    bool pendingSync = false;
    QString proformaId{};
    QString convertedTo{};
    QString proformaNumber{};
    QString convertedNumber{};
    QString originalIssueDate{};
    QString duplicateReason{};
    QList<InvoiceLine> originalLines{};     // a correction: the lines before correcting
    QList<InvoiceLine> replacementLines{};  // a correction: the lines after correcting
    json::object settlement{};
    json::object extras{};

    friend bool operator==(const InvoiceDocument&, const InvoiceDocument&) = default;
};

// An empty line for the caller to fill.
[[nodiscard]] InvoiceLine newInvoiceLine();

// name, quantity, unit, price, vat, discountBps, priceMode.
[[nodiscard]] json::object invoiceLineToJson(const InvoiceLine& line);
// Requires name, quantity, unit, price and vat; discountBps 0 and priceMode "net" when
// missing or null. Throws base::JsonError naming the field.
[[nodiscard]] InvoiceLine invoiceLineFromJson(const json::object& o);
// A list of line maps, and back; throws base::JsonError for an entry that is not a line.
[[nodiscard]] json::array invoiceLinesToJson(const QList<InvoiceLine>& lines);
[[nodiscard]] QList<InvoiceLine> invoiceLinesFromJson(const json::array& items);

// The 33 keys in their fixed order, from `id` to `extras`.
[[nodiscard]] json::object invoiceDocumentToJson(const InvoiceDocument& document);
// Keys `id` to `payments` are required and typed; `revision`, `pendingSync`, the reference
// texts, `originalLines`, `replacementLines`, `settlement` and `extras` take 0, false, "",
// [] and {} when missing or null. Other keys are dropped. Throws base::JsonError.
[[nodiscard]] InvoiceDocument invoiceDocumentFromJson(const json::object& o);

// The document with each key of `patch` (JSON form: lines as line maps) laid over its JSON
// and read back; a patched `settlement` or `extras` replaces the whole map, unknown keys are
// dropped. Throws base::JsonError when the result cannot be read.
[[nodiscard]] InvoiceDocument copyInvoiceWithPatch(const InvoiceDocument& document,
                                                   const json::object& patch);

// `extras.currency`, "PLN" when absent; a value that is not text reads as "".
[[nodiscard]] QString invoiceCurrencyOf(const InvoiceDocument& document);
// PLN per unit of the currency in millionths: 1000000 for PLN whatever `extras` holds,
// otherwise `extras.fxRateMicros`, 0 when absent or not an integer.
[[nodiscard]] std::int64_t fxRateMicrosOf(const InvoiceDocument& document);
// `settlement.originalKind`, "invoice" when absent.
[[nodiscard]] QString originalKindOf(const InvoiceDocument& document);
// `settlement.contractId`, "" when absent.
[[nodiscard]] QString contractIdOf(const InvoiceDocument& document);
// `settlement.contractLines` read as lines, or the document's own lines when absent.
// Throws base::JsonError for an unreadable line.
[[nodiscard]] QList<InvoiceLine> contractLinesOf(const InvoiceDocument& document);
// Copies of the maps in `settlement.references`; empty when absent.
[[nodiscard]] QList<json::object> invoiceReferencesOf(const InvoiceDocument& document);

// True for a correction that carries its before and after lines, whose amounts are then the
// difference after − before rate by rate.
[[nodiscard]] bool isCorrectionWithVersions(const InvoiceDocument& document);

}  // namespace korvina::invoices
