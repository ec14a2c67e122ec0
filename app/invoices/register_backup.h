#pragma once

#include "app/invoices/invoice_document.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina {
class FileDialogs;
}

namespace korvina::invoices {

class InvoiceRegistry;

// The register copy: {"version": 1, "companyId", "invoices": every document}, as UTF-8 JSON.
[[nodiscard]] QByteArray invoiceBackupBytes(const QString& companyId,
                                            const QList<InvoiceDocument>& documents);

// "Wybierz kopię danych Korvina" for a "json" file: its text read as UTF-8; none when the user
// cancels or the file is gone.
QCoro::Task<std::optional<QString>> pickBackupJsonText(FileDialogs& dialogs);

// Sends the copy's documents that the shared register lacks ("import" for issued ones after
// the issue check, "save" for the rest, revision 0), then syncs. A copy of another company or
// version throws "Kopia należy do innej lakierni lub ma inny format." before any request; a
// document of another company inside it "Niezgodna lakiernia w kopii.". Stops at the first
// failure; what was sent stays.
QCoro::Task<void> restoreInvoicesFromBackup(InvoiceRegistry& registry, QString text);

// Sends the local documents that the shared register lacks, in local order, then syncs.
QCoro::Task<void> moveLocalInvoicesToSharedRegistry(InvoiceRegistry& registry);

}  // namespace korvina::invoices
