#pragma once

#include "app/base/json.h"
#include "app/invoices/invoice_document.h"

#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace korvina::invoices {

// One element of a document's `payments`, read. `map` is the entry as stored, with every key
// it carries; copies of an entry start from it.
struct PaymentEntry {
    QString id{};             // may be empty in old data
    std::int64_t amount = 0;  // above 0 money received, below 0 money returned
    QString date{};           // "yyyy-MM-dd"
    QString note{};
    QString type{};  // "", "offset", "opening" or "advance_transfer"
    QString sourcePaymentId{};
    QString receiptType{};
    json::object map{};
};

// Throws base::JsonError for an entry without an integer `amount`.
[[nodiscard]] PaymentEntry paymentEntryFromJson(const json::object& entry);
[[nodiscard]] QList<PaymentEntry> paymentEntriesOf(const InvoiceDocument& document);

// Every payment's signed amount, none left out.
[[nodiscard]] std::int64_t paymentsSumMinor(const InvoiceDocument& document);
// documentGrossMinor − paymentsSumMinor: above 0 owed by the buyer, below 0 owed back.
[[nodiscard]] std::int64_t balanceDueMinor(const InvoiceDocument& document);

// A portion of received money: a payment map with `sourcePaymentId`, `receiptType` and the
// `amount` still meant.
using Receipt = json::object;
using ReceiptAllocation = json::object;

// The issued advances of the contract in list order, then the issued corrections of those
// advances in list order.
[[nodiscard]] QList<InvoiceDocument> issuedAdvancesOfContract(
    const QString& contractId, const QList<InvoiceDocument>& documents);
// Issued corrections of the document in its company, by `correctionSequence` (absent = 1),
// then by number.
[[nodiscard]] QList<InvoiceDocument> issuedCorrectionsOf(const InvoiceDocument& document,
                                                         const QList<InvoiceDocument>& documents);
[[nodiscard]] std::optional<InvoiceDocument> latestCorrectionOf(
    const InvoiceDocument& document, const QList<InvoiceDocument>& documents);
[[nodiscard]] bool hasSameId(const json::object& record, const InvoiceDocument& document);
// Gross of the contract's issued advances and their corrections.
[[nodiscard]] std::int64_t advancedTotalMinor(const QString& contractId,
                                              const QList<InvoiceDocument>& documents);
// Money the corrections of the contract's advances still owe back to the buyer.
[[nodiscard]] std::int64_t pendingAdvanceRefundsMinor(const QString& contractId,
                                                      const QList<InvoiceDocument>& documents);
// paymentsSumMinor of the proforma − advancedTotalMinor − pendingAdvanceRefundsMinor.
[[nodiscard]] std::int64_t availableForAdvancesMinor(const InvoiceDocument& proforma,
                                                     const QList<InvoiceDocument>& documents);

// Receipt operations. None changes its inputs except applyReceiptAllocations. Failures throw
// AppError with the sentence shown to the user.
[[nodiscard]] QList<Receipt> mergeReceiptsBySource(const QList<Receipt>& receipts);
[[nodiscard]] QList<ReceiptAllocation> takeReceipts(const QList<Receipt>& receipts,
                                                    std::int64_t amount);
[[nodiscard]] QList<Receipt> subtractReceipts(const QList<Receipt>& receipts,
                                              const QList<ReceiptAllocation>& allocations);
void applyReceiptAllocations(QList<Receipt>& pool, const QList<ReceiptAllocation>& allocations);

[[nodiscard]] QList<Receipt> advanceReceiptsOf(const InvoiceDocument& advance,
                                               const QList<InvoiceDocument>& documents);
[[nodiscard]] QList<ReceiptAllocation> receiptAllocationsOfAdvance(
    const InvoiceDocument& advance, const QList<InvoiceDocument>& documents);
[[nodiscard]] QList<ReceiptAllocation> releasedReceiptsOf(const InvoiceDocument& correction,
                                                          const QList<InvoiceDocument>& documents);
// The proforma's received money not yet taken by refunds, advances or refunds still owed.
[[nodiscard]] QList<Receipt> unassignedReceiptsOf(const InvoiceDocument& proforma,
                                                  const QList<InvoiceDocument>& documents);
// The sum of unassignedReceiptsOf for a proforma not yet converted; 0 for anything else and
// whenever that cannot be worked out. Never throws.
[[nodiscard]] std::int64_t refundableUnassignedMinor(const InvoiceDocument& document,
                                                     const QList<InvoiceDocument>& documents);

// Issued, not a proforma, issued between the two days inclusive.
[[nodiscard]] bool isIssuedInPeriod(const InvoiceDocument& document, const QDate& first,
                                    const QDate& last);

}  // namespace korvina::invoices
