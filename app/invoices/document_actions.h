#pragma once

#include "app/base/json.h"
#include "app/invoices/invoice_document.h"

#include <QDate>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace korvina::invoices {

struct InvoiceRegistry;

// One entry of the "Działania dokumentu" menu: the key it runs and the label it shows.
struct DocumentActionItem {
    QString key{};
    QString label{};

    friend bool operator==(const DocumentActionItem&, const DocumentActionItem&) = default;
};

// The entries the document's kind, state and settlement allow, in the menu's order. Only the
// owner works with invoices: any other role gets none. A proforma with issued advances offers
// the final invoice instead of "Faktura z proformy", like its list button.
[[nodiscard]] QList<DocumentActionItem> documentActionItems(const InvoiceDocument& document,
                                                            const QList<InvoiceDocument>& documents,
                                                            const QString& role);

// "Wystaw podobną" / "Faktura z proformy": a new invoice draft with the source's parties,
// lines and terms, dated `today` (due 14 days later), no payments and no settlement. A bundle
// invoice's orders stay behind: they are invoiced already.
[[nodiscard]] InvoiceDocument newDraftFromDocument(const InvoiceDocument& source, const QString& id,
                                                   const QDate& today);

// The document a correction of `document` corrects: itself, or for a correction the first
// document of its company with its originalId; none when that is not loaded.
[[nodiscard]] std::optional<InvoiceDocument> correctionBaseOf(
    const InvoiceDocument& document, const QList<InvoiceDocument>& documents);

// A correction draft of `base` starting at a net change of zero against the lines as they
// stand after its issued corrections. Throws base::JsonError for unreadable contract lines.
[[nodiscard]] InvoiceDocument newCorrectionDraft(const InvoiceDocument& base,
                                                 const QList<InvoiceDocument>& documents,
                                                 const QString& id, const QString& date);

// The final invoice draft of an issued proforma, settled against its advances. Throws
// AppError with the reason when it cannot be made.
[[nodiscard]] InvoiceDocument newFinalInvoiceDraft(const InvoiceDocument& proforma,
                                                   const QList<InvoiceDocument>& documents,
                                                   const QString& id, const QDate& today);

// Issued documents other than `document` itself that already invoice one of its orders (its
// orderId or any entry of its extras "orders"), by the rule of the bundle list: issued, not a
// proforma, naming the order either way. In the documents' order.
[[nodiscard]] QList<InvoiceDocument> sameOrderIssuedInvoices(
    const InvoiceDocument& document, const QList<InvoiceDocument>& documents);
// "To zlecenie ma już fakturę: " and their numbers joined by ", "; empty when there are none.
[[nodiscard]] QString sameOrderWarning(const InvoiceDocument& document,
                                       const QList<InvoiceDocument>& documents);

// Deletes the draft at the backend with the stored revision (0 when none is stored), then,
// only when that succeeded, removes it from the stored list as it stands then, so a save
// that landed meanwhile is kept.
[[nodiscard]] QCoro::Task<void> deleteInvoiceDraft(InvoiceRegistry& registry, QString id);

// What the invoice screen lends the menu: its documents at the moment the menu opened and
// its operations, each awaitable. Missing hooks make their entries do nothing.
struct DocumentActionScreen {
    QList<InvoiceDocument> documents{};
    InvoiceRegistry* registry = nullptr;
    std::function<QDate()> today{};
    std::function<QString()> newId{};
    std::function<bool()> isShown{};
    // runInvoiceActionAndReload: refused while busy or loading; shows its own failure.
    std::function<QCoro::Task<void>(std::function<QCoro::Task<void>()>)> runGuarded{};
    // The 4-second message.
    std::function<void(QString)> showMessage{};
    std::function<QCoro::Task<void>(InvoiceDocument)> openEditor{};
    std::function<QCoro::Task<void>(InvoiceDocument)> showHistory{};
    std::function<QCoro::Task<void>(InvoiceDocument)> showReminder{};
    // Unguarded: the dispatch wraps them once.
    std::function<QCoro::Task<void>(InvoiceDocument)> savePdf{};
    std::function<QCoro::Task<void>(InvoiceDocument)> printPdf{};
    std::function<QCoro::Task<void>(InvoiceDocument)> sharePdf{};
    std::function<QCoro::Task<void>(InvoiceDocument)> openKsef{};
    std::function<QCoro::Task<void>(InvoiceDocument)> exportKsefXml{};
    // The payment dialog, in its refund-of-unassigned mode when the flag is set.
    std::function<QCoro::Task<void>(InvoiceDocument, bool)> showPayment{};
    std::function<QCoro::Task<void>(InvoiceDocument)> showAdvance{};
    // "Usunąć szkic?": true only for "Usuń szkic".
    std::function<QCoro::Task<bool>()> confirmDelete{};
};

// Runs the entry `key` for the document and completes when its operation has. Unknown keys
// do nothing.
[[nodiscard]] QCoro::Task<void> runDocumentAction(DocumentActionScreen screen,
                                                  InvoiceDocument document, QString key);
// "correct": reopens the base document's correction draft or starts a new one, unless a
// final invoice already settles the advance being corrected.
[[nodiscard]] QCoro::Task<void> correctDocument(DocumentActionScreen screen,
                                                InvoiceDocument document);
// "final": the final invoice draft in the editor, or the reason as a message.
[[nodiscard]] QCoro::Task<void> openFinalInvoiceDraft(DocumentActionScreen screen,
                                                      InvoiceDocument proforma);

}  // namespace korvina::invoices
