#include "app/invoices/invoice_settlement.h"

#include "app/invoices/invoice_amounts.h"
#include "app/invoices/invoice_formats.h"
#include "app/invoices/invoice_totals.h"
#include "app/platform/app_error.h"

#include <QHash>

#include <algorithm>

namespace korvina::invoices {

namespace {

constexpr const char* kNoReceipts =
    "Brak nieprzypisanych wpłat. Zapisz nową wpłatę lub rozlicz oczekujący zwrot.";
constexpr const char* kInconsistent = "Niespójne przypisanie wpłat lub zwrotów. Odśwież dokumenty.";

[[noreturn]] void refuse(const char* message) {
    throw AppError(QString::fromUtf8(message));
}

QString textOf(const json::object& map, std::string_view key) {
    const json::value* v = base::findValue(map, key);
    return v && v->is_string() ? base::toQString(v->get_string()) : QString();
}

std::int64_t amountOf(const json::object& map) {
    return base::requireInt(map, "amount");
}

QString sourceOf(const json::object& map) {
    return textOf(map, "sourcePaymentId");
}

json::object withAmount(json::object map, std::int64_t amount) {
    map["amount"] = amount;
    return map;
}

bool isIssued(const InvoiceDocument& d) {
    return d.state == QLatin1String("issued");
}

// A receipt of the proforma's payment at `position`.
Receipt receiptOf(const PaymentEntry& entry, qsizetype position) {
    Receipt receipt = entry.map;
    receipt["sourcePaymentId"] = base::toJsonString(
        entry.id.isEmpty() ? QStringLiteral("legacy-") + QString::number(position) : entry.id);
    receipt["receiptType"] =
        base::toJsonString(entry.type.isEmpty() ? QStringLiteral("cash") : entry.type);
    return receipt;
}

const InvoiceDocument& documentOfCompany(const QString& id, const QString& companyId,
                                         const QList<InvoiceDocument>& documents) {
    for (const InvoiceDocument& d : documents) {
        if (d.id == id && d.companyId == companyId) return d;
    }
    throw AppError(QStringLiteral("Nie znaleziono dokumentu rozliczenia. Odśwież dokumenty."),
                   QStringLiteral("settlement document %1 missing").arg(id));
}

QList<ReceiptAllocation> allocationList(const json::value& list) {
    QList<ReceiptAllocation> result;
    for (const json::value& item : list.get_array()) {
        result.append(base::asObject(item, "receipt allocation"));
    }
    return result;
}

const json::value* listAt(const json::object& map, std::string_view key) {
    const json::value* v = base::findValue(map, key);
    return v && v->is_array() ? v : nullptr;
}

std::int64_t linesGrossMinor(const QList<InvoiceLine>& lines) {
    std::int64_t sum = 0;
    for (const VatRateTotal& total : vatRateTotals(lines)) sum = addMinor(sum, total.grossMinor);
    return sum;
}

}  // namespace

PaymentEntry paymentEntryFromJson(const json::object& entry) {
    return PaymentEntry{
        .id = textOf(entry, "id"),
        .amount = amountOf(entry),
        .date = textOf(entry, "date"),
        .note = textOf(entry, "note"),
        .type = textOf(entry, "type"),
        .sourcePaymentId = textOf(entry, "sourcePaymentId"),
        .receiptType = textOf(entry, "receiptType"),
        .map = entry,
    };
}

QList<PaymentEntry> paymentEntriesOf(const InvoiceDocument& document) {
    QList<PaymentEntry> entries;
    for (const json::value& v : document.payments) {
        entries.append(paymentEntryFromJson(base::asObject(v, "payment")));
    }
    return entries;
}

std::int64_t paymentsSumMinor(const InvoiceDocument& document) {
    std::int64_t sum = 0;
    for (const json::value& v : document.payments) {
        sum = addMinor(sum, amountOf(base::asObject(v, "payment")));
    }
    return sum;
}

std::int64_t balanceDueMinor(const InvoiceDocument& document) {
    return subtractMinor(documentGrossMinor(document), paymentsSumMinor(document));
}

QList<InvoiceDocument> issuedAdvancesOfContract(const QString& contractId,
                                                const QList<InvoiceDocument>& documents) {
    QList<InvoiceDocument> result;
    QStringList advanceIds;
    for (const InvoiceDocument& d : documents) {
        if (isIssued(d) && d.kind == QLatin1String("advance") && contractIdOf(d) == contractId) {
            result.append(d);
            advanceIds.append(d.id);
        }
    }
    for (const InvoiceDocument& d : documents) {
        if (isIssued(d) && d.kind == QLatin1String("correction") &&
            advanceIds.contains(d.originalId))
            result.append(d);
    }
    return result;
}

QList<InvoiceDocument> issuedCorrectionsOf(const InvoiceDocument& document,
                                           const QList<InvoiceDocument>& documents) {
    QList<InvoiceDocument> result;
    for (const InvoiceDocument& d : documents) {
        if (d.companyId == document.companyId && isIssued(d) &&
            d.kind == QLatin1String("correction") && d.originalId == document.id)
            result.append(d);
    }
    const auto sequence = [](const InvoiceDocument& d) {
        return base::optionalInt(d.settlement, "correctionSequence").value_or(1);
    };
    std::stable_sort(result.begin(), result.end(),
                     [&](const InvoiceDocument& a, const InvoiceDocument& b) {
                         if (sequence(a) != sequence(b)) return sequence(a) < sequence(b);
                         return a.number < b.number;
                     });
    return result;
}

std::optional<InvoiceDocument> latestCorrectionOf(const InvoiceDocument& document,
                                                  const QList<InvoiceDocument>& documents) {
    const QList<InvoiceDocument> corrections = issuedCorrectionsOf(document, documents);
    if (corrections.isEmpty()) return std::nullopt;
    return corrections.last();
}

bool hasSameId(const json::object& record, const InvoiceDocument& document) {
    return textOf(record, "id") == document.id;
}

std::int64_t advancedTotalMinor(const QString& contractId,
                                const QList<InvoiceDocument>& documents) {
    std::int64_t sum = 0;
    for (const InvoiceDocument& d : issuedAdvancesOfContract(contractId, documents)) {
        sum = addMinor(sum, documentGrossMinor(d));
    }
    return sum;
}

std::int64_t pendingAdvanceRefundsMinor(const QString& contractId,
                                        const QList<InvoiceDocument>& documents) {
    std::int64_t sum = 0;
    for (const InvoiceDocument& d : issuedAdvancesOfContract(contractId, documents)) {
        if (d.kind != QLatin1String("correction")) continue;
        const std::int64_t balance = balanceDueMinor(d);
        if (balance < 0) sum = subtractMinor(sum, balance);
    }
    return sum;
}

std::int64_t availableForAdvancesMinor(const InvoiceDocument& proforma,
                                       const QList<InvoiceDocument>& documents) {
    return subtractMinor(
        subtractMinor(paymentsSumMinor(proforma), advancedTotalMinor(proforma.id, documents)),
        pendingAdvanceRefundsMinor(proforma.id, documents));
}

QList<Receipt> mergeReceiptsBySource(const QList<Receipt>& receipts) {
    QList<Receipt> merged;
    QHash<QString, qsizetype> positions;
    for (const Receipt& receipt : receipts) {
        const QString source = sourceOf(receipt);
        const auto found = positions.constFind(source);
        if (found == positions.constEnd()) {
            positions.insert(source, merged.size());
            merged.append(receipt);
        } else {
            Receipt& first = merged[*found];
            first["amount"] = addMinor(amountOf(first), amountOf(receipt));
        }
    }
    return merged;
}

QList<ReceiptAllocation> takeReceipts(const QList<Receipt>& receipts, std::int64_t amount) {
    if (amount < 0) refuse(kNoReceipts);
    QList<ReceiptAllocation> portions;
    std::int64_t remainder = amount;
    for (const Receipt& receipt : mergeReceiptsBySource(receipts)) {
        const std::int64_t available = amountOf(receipt);
        if (available < 0)
            throw AppError(QString::fromUtf8(kInconsistent), QStringLiteral("negative receipt"));
        const std::int64_t part = std::clamp<std::int64_t>(remainder, 0, available);
        if (part > 0) portions.append(withAmount(receipt, part));
        remainder -= part;
    }
    if (remainder != 0) refuse(kNoReceipts);
    return portions;
}

QList<Receipt> subtractReceipts(const QList<Receipt>& receipts,
                                const QList<ReceiptAllocation>& allocations) {
    QHash<QString, std::int64_t> taken;
    for (const ReceiptAllocation& a : allocations) {
        taken[sourceOf(a)] = addMinor(taken.value(sourceOf(a)), amountOf(a));
    }
    QList<Receipt> result;
    for (const Receipt& receipt : mergeReceiptsBySource(receipts)) {
        const std::int64_t left = subtractMinor(amountOf(receipt), taken.value(sourceOf(receipt)));
        if (left > 0) result.append(withAmount(receipt, left));
    }
    return result;
}

void applyReceiptAllocations(QList<Receipt>& pool, const QList<ReceiptAllocation>& allocations) {
    for (const ReceiptAllocation& allocation : allocations) {
        const QString source = sourceOf(allocation);
        const auto entry = std::find_if(pool.begin(), pool.end(),
                                        [&](const Receipt& r) { return sourceOf(r) == source; });
        const std::int64_t amount = amountOf(allocation);
        if (entry == pool.end() || amountOf(*entry) < amount) refuse(kInconsistent);
        (*entry)["amount"] = amountOf(*entry) - amount;
    }
}

QList<Receipt> advanceReceiptsOf(const InvoiceDocument& advance,
                                 const QList<InvoiceDocument>& documents) {
    const InvoiceDocument& contract =
        documentOfCompany(contractIdOf(advance), advance.companyId, documents);
    const QList<PaymentEntry> contractPayments = paymentEntriesOf(contract);
    const QString prefix = QStringLiteral("advance-") + advance.id + QLatin1Char('-');
    QList<Receipt> receipts;
    for (const PaymentEntry& entry : paymentEntriesOf(advance)) {
        if (entry.amount < 1 || entry.type == QLatin1String("offset")) continue;
        Receipt receipt = entry.map;
        receipt["receiptType"] = base::toJsonString(
            entry.receiptType.isEmpty() ? QStringLiteral("cash") : entry.receiptType);
        if (!base::findValue(entry.map, "sourcePaymentId")) {
            // Old data: the proforma payment is named by the entry's id suffix or by its date.
            const QString key =
                entry.id.startsWith(prefix) ? entry.id.mid(prefix.size()) : QString();
            qsizetype match = -1;
            int matches = 0;
            for (qsizetype i = 0; i < contractPayments.size(); ++i) {
                const PaymentEntry& p = contractPayments[i];
                if (p.amount >= 1 && (p.id == key || p.date == key)) {
                    match = i;
                    ++matches;
                }
            }
            if (matches != 1)
                refuse("Starsza wpłata wymaga jednoznacznego przypisania przed rozliczeniem.");
            const QString id = contractPayments[match].id;
            receipt["sourcePaymentId"] = base::toJsonString(
                id.isEmpty() ? QStringLiteral("legacy-") + QString::number(match) : id);
        }
        receipts.append(std::move(receipt));
    }
    return receipts;
}

QList<ReceiptAllocation> receiptAllocationsOfAdvance(const InvoiceDocument& advance,
                                                     const QList<InvoiceDocument>& documents) {
    const std::optional<InvoiceDocument> latest = latestCorrectionOf(advance, documents);
    if (latest) {
        if (const json::value* list = listAt(latest->settlement, "receiptAllocations"))
            return allocationList(*list);
    }
    const std::int64_t value =
        latest ? linesGrossMinor(latest->replacementLines) : documentGrossMinor(advance);
    return takeReceipts(advanceReceiptsOf(advance, documents), value);
}

QList<ReceiptAllocation> releasedReceiptsOf(const InvoiceDocument& correction,
                                            const QList<InvoiceDocument>& documents) {
    if (const json::value* list = listAt(correction.settlement, "releasedReceipts"))
        return allocationList(*list);
    const InvoiceDocument& advance =
        documentOfCompany(correction.originalId, correction.companyId, documents);
    const QList<Receipt> receipts = advanceReceiptsOf(advance, documents);
    const QList<ReceiptAllocation> kept = takeReceipts(
        receipts, addMinor(documentGrossMinor(advance), documentGrossMinor(correction)));
    return subtractReceipts(receipts, kept);
}

QList<Receipt> unassignedReceiptsOf(const InvoiceDocument& proforma,
                                    const QList<InvoiceDocument>& documents) {
    const QList<PaymentEntry> payments = paymentEntriesOf(proforma);
    QList<Receipt> pool;
    for (qsizetype i = 0; i < payments.size(); ++i) {
        if (payments[i].amount <= 0 || payments[i].type == QLatin1String("offset")) continue;
        pool.append(receiptOf(payments[i], i));
    }

    // Refunds, each drawing on the receipts it names; old ones on the slice of the money
    // their correction released that earlier refunds of it did not use yet.
    QHash<QString, std::int64_t> refundedByCorrection;
    for (const PaymentEntry& refund : payments) {
        if (refund.amount >= 0) continue;
        if (const json::value* list = listAt(refund.map, "receiptAllocations")) {
            applyReceiptAllocations(pool, allocationList(*list));
            continue;
        }
        const InvoiceDocument* correction = nullptr;
        int matches = 0;
        for (const InvoiceDocument& d : documents) {
            if (d.kind != QLatin1String("correction") || contractIdOf(d) != proforma.id) continue;
            const QList<PaymentEntry> own = paymentEntriesOf(d);
            if (std::any_of(own.begin(), own.end(), [&](const PaymentEntry& p) {
                    return p.id == refund.id && p.amount < 0;
                })) {
                correction = &d;
                ++matches;
            }
        }
        if (matches != 1) refuse("Starszy zwrot wymaga przypisania do konkretnej wpłaty.");
        const std::int64_t before = refundedByCorrection.value(correction->id);
        const std::int64_t after = subtractMinor(before, refund.amount);
        const QList<ReceiptAllocation> released = releasedReceiptsOf(*correction, documents);
        applyReceiptAllocations(
            pool, subtractReceipts(takeReceipts(released, after), takeReceipts(released, before)));
        refundedByCorrection[correction->id] = after;
    }

    for (const InvoiceDocument& d : documents) {
        if (isIssued(d) && d.kind == QLatin1String("advance") && contractIdOf(d) == proforma.id)
            applyReceiptAllocations(pool, receiptAllocationsOfAdvance(d, documents));
    }

    // Money a correction owes back stays reserved until it is refunded.
    for (const InvoiceDocument& d : issuedAdvancesOfContract(proforma.id, documents)) {
        if (d.kind != QLatin1String("correction") || d.originalId.isEmpty()) continue;
        const std::int64_t balance = balanceDueMinor(d);
        if (balance >= 0) continue;
        std::int64_t owed = -balance;
        for (const ReceiptAllocation& portion : releasedReceiptsOf(d, documents)) {
            const auto entry = std::find_if(pool.begin(), pool.end(), [&](const Receipt& r) {
                return sourceOf(r) == sourceOf(portion);
            });
            if (entry == pool.end()) continue;
            const std::int64_t part =
                std::max<std::int64_t>(0, std::min({owed, amountOf(portion), amountOf(*entry)}));
            (*entry)["amount"] = amountOf(*entry) - part;
            owed -= part;
        }
        if (owed != 0)
            refuse("Nie można ustalić środków oczekujących na zwrot. Odśwież rozliczenie.");
    }

    QList<Receipt> free;
    for (const Receipt& r : pool) {
        if (amountOf(r) > 0) free.append(r);
    }
    return free;
}

std::int64_t refundableUnassignedMinor(const InvoiceDocument& document,
                                       const QList<InvoiceDocument>& documents) {
    if (document.kind != QLatin1String("proforma") || !document.convertedTo.isEmpty()) return 0;
    try {
        std::int64_t sum = 0;
        for (const Receipt& r : unassignedReceiptsOf(document, documents)) {
            sum = addMinor(sum, amountOf(r));
        }
        return sum;
    } catch (...) {
        return 0;
    }
}

bool isIssuedInPeriod(const InvoiceDocument& document, const QDate& first, const QDate& last) {
    return isIssued(document) && document.kind != QLatin1String("proforma") &&
           formatIsoDate(first) <= document.issueDate && document.issueDate <= formatIsoDate(last);
}

}  // namespace korvina::invoices
