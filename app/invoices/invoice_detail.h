#pragma once

#include "app/base/json.h"
#include "app/invoices/invoice_document.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <cstdint>

namespace korvina::invoices {

struct InvoiceRegistry;

// A decimal with a point in its shortest exact form and at least one digit after it:
// (1500, 1000) "1.5", (1000, 1000) "1.0", (1250, 100) "12.5".
[[nodiscard]] QString shortestDecimal(std::int64_t value, std::int64_t divisor);

// How an `invoice_events` row's "event" reads in the history: "issue" "Wystawiono dokument",
// "payment" "Zapisano rozliczenie", "save" "Zapisano szkic", "import" "Przeniesiono dokument",
// "delete" "Usunięto szkic", anything else itself.
[[nodiscard]] QString invoiceEventLabel(const QString& event);

// One line of the document as the detail shows it.
struct InvoiceDetailLine {
    QString name{};
    QString terms{};  // "1.5 m² × 100,00 zł netto • rabat 0.0% • VAT 23"
    QString gross{};
};

// The read-only detail of a document, block by block; an empty text or list is a block the
// document does not have.
struct InvoiceDetailContent {
    QString buyer{};
    QString dates{};
    QList<InvoiceDetailLine> lines{};
    QString totals{};
    QString correction{};
    QString notes{};
    QString proforma{};
    QStringList contract{};  // "Transakcja: …", "Wartość zamówienia: …", "Rozliczenie …"
    QString converted{};
    QStringList history{};  // the events as given, then the payment entries
};

// The content for the document and its events (maps with text keys "event", "created_at",
// "number", newest first). Never throws: what cannot be read is left out.
[[nodiscard]] InvoiceDetailContent invoiceDetailContent(const InvoiceDocument& document,
                                                        const QList<json::object>& events);

// The document's rows of `invoice_events` (event, created_at, number as texts), newest first;
// empty when they cannot be read or there is no backend client.
[[nodiscard]] QCoro::Task<QList<json::object>> loadInvoiceEvents(const InvoiceRegistry& registry,
                                                                 QString documentId);

}  // namespace korvina::invoices
