#pragma once

#include "app/invoices/invoice_document.h"
#include "app/invoices/invoice_registry.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina::invoices {

// The outcome of laying the local documents over the server's.
struct RegistryMerge {
    QList<InvoiceDocument> documents;  // the server's order, local additions after them
    QList<InvoiceDocument> conflicts;  // local drafts that lost against the server
    std::optional<QString> notice;
};

// The merge of the sync. For each local document, in stored order: not pending and known to
// the server, the server's copy; pending while the server's copy is issued or at another
// revision, the server's copy, and a local draft goes to the conflicts with the notice unless
// it is exactly the document a replayed request carried; not pending and unknown to the
// server, kept when issued (with the notice about local documents) or a never-stored draft
// (revision 0), dropped otherwise; else the local one, in the server copy's place or last.
[[nodiscard]] RegistryMerge mergeInvoiceRegistry(
    const QList<InvoiceDocument>& local, const QList<InvoiceDocument>& server,
    const QSet<QString>& replayedIds, const QHash<QString, InvoiceDocument>& replayedDocuments);

// Sends a journaled action again, reads the company's `sales_invoices` (newest first), merges
// them with the local documents, appends lost drafts to P.conflicts and rewrites the file
// with the result, which it gives. Documents another window stored meanwhile are kept. When
// the backend cannot be used: `offline` and the mapped notice, and the local documents,
// except that a refusal with "42501", or any refusal with no local documents, is passed on.
// A failure reading the local file is passed on at once.
[[nodiscard]] QCoro::Task<QList<InvoiceDocument>> syncInvoiceRegistry(InvoiceRegistry& registry);

}  // namespace korvina::invoices
