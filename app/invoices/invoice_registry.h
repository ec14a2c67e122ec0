#pragma once

#include "app/base/json.h"
#include "app/invoices/invoice_document.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace korvina {
class Clock;
}

namespace korvina::core::backend {
class BackendClient;
}

namespace korvina::invoices {

// One company's local invoice file P with its companions (P.lock, P.tmp, P.bak, P.rpc-lock,
// P.pending, P.settings, P.conflicts), mirrored to the backend's `sales_invoices`. Several
// windows and programs may open the same file; its writes and its invoice actions each take
// turns, in the program by path and between programs through flock() on the lock files.
// Every asynchronous operation here needs the registry to outlive it.
struct InvoiceRegistry {
    InvoiceRegistry(QString file, QString companyId,
                    std::shared_ptr<core::backend::BackendClient> client, Clock& clock)
        : file(std::move(file)),
          companyId(std::move(companyId)),
          client(std::move(client)),
          clock(&clock) {}

    QString file;
    QString companyId;
    std::shared_ptr<core::backend::BackendClient> client;
    Clock* clock;
    // True after a failed sync; false again after a successful sync or invoice action.
    bool offline = false;
    // Ids named in the answers to journaled requests sent again since the last sync.
    QSet<QString> replayedIds;
    // For those ids whose replayed request carried a document (a save, issue or amendment):
    // that document, so the sync can tell the replayed draft from newer local edits.
    QHash<QString, InvoiceDocument> replayedDocuments;
    // What the last sync (or an offline save) left for the user.
    std::optional<QString> notice;
};

// <applicationSupport>/invoices/<company id, characters outside [A-Za-z0-9_-] as "_">.json
[[nodiscard]] QString invoiceRegistryPath(const QString& applicationSupport,
                                          const QString& companyId);

// The registry file's bytes: {version: 1, companyId, invoices: [...]} in that order.
[[nodiscard]] QByteArray encodeInvoiceRegistry(const QString& companyId,
                                               const QList<InvoiceDocument>& documents);
// The documents of the file at `path` in its order; none when it is missing. Throws
// AppError("Niezgodna lakiernia w rejestrze faktur.") for another company's file, and the
// reader's failure for an unreadable one.
[[nodiscard]] QList<InvoiceDocument> readInvoiceRegistryFile(const QString& path,
                                                             const QString& companyId);

// The stored documents, read without a lock.
[[nodiscard]] QList<InvoiceDocument> loadInvoiceRegistryDocuments(const InvoiceRegistry& registry);

using RegistryChange = std::function<void(QList<InvoiceDocument>&)>;

// One locked, atomic rewrite of the whole file: loads the list, runs `change` on it (on the
// worker thread: it must touch only what it captured), writes P.tmp, keeps P as P.bak and
// renames P.tmp over P. A failing change leaves every file as it was.
[[nodiscard]] QCoro::Task<void> runRegistryTransaction(const InvoiceRegistry& registry,
                                                       RegistryChange change);

// Stores a document the backend returned: appended when unknown, replacing the stored one
// when its revision is not lower, otherwise ignored. Throws "Niezgodna lakiernia.".
[[nodiscard]] QCoro::Task<void> upsertInvoiceIfNewer(const InvoiceRegistry& registry,
                                                     InvoiceDocument document);
// Stores a draft edited here and gives it. Throws "Niezgodna lakiernia.", "Szkic zmieniono na
// innym urządzeniu. Odśwież dokument." (a newer stored revision, checked first) and
// "Wystawiony dokument jest zablokowany. Użyj korekty." (the stored one is issued).
[[nodiscard]] QCoro::Task<InvoiceDocument> saveInvoiceDraftLocally(const InvoiceRegistry& registry,
                                                                   InvoiceDocument document);
// Makes the stored list exactly `documents`; throws "Niezgodna lakiernia." and changes
// nothing when one belongs to another company.
[[nodiscard]] QCoro::Task<void> replaceInvoiceRegistryDocuments(const InvoiceRegistry& registry,
                                                                QList<InvoiceDocument> documents);

// Runs `action` while holding the action lock P.rpc-lock (its own turns, apart from the
// writes), and gives its result or failure.
[[nodiscard]] QCoro::Task<void> runUnderActionLock(const InvoiceRegistry& registry,
                                                   std::function<QCoro::Task<void>()> action);

// P.pending, the journal of the one invoice action in flight.
[[nodiscard]] QString pendingActionFile(const InvoiceRegistry& registry);
// Where an unreadable journal is moved: P.pending.bad.
[[nodiscard]] QString unreadableActionFile(const InvoiceRegistry& registry);

// True for a refusal of the backend's procedure (an answer carrying a database error code):
// the request was seen and is settled. Transport failures and the gateway's own answers
// (codes "PGRST…", statuses without a code) are not: such a request may still be unsent.
[[nodiscard]] bool isRefusedByBackend(const std::exception_ptr& error);

// Sends a journaled request again; call it only under the action lock. Gives true when a
// journal was found and sent. On success the answer's text `id` joins `replayedIds` and the
// journal goes; a refusal of the backend removes the journal too and is passed on; any other
// failure keeps it and is passed on. A journal that cannot be read was never sent: it is
// moved to P.pending.bad, logged, and counts as none.
QCoro::Task<bool> replayPendingInvoiceAction(InvoiceRegistry& registry);
// replayPendingInvoiceAction under the action lock.
[[nodiscard]] QCoro::Task<void> flushPendingInvoiceAction(InvoiceRegistry& registry);
// Calls "invoice_action" with the request, or "invoice_amend_before_ksef" without its
// `action` key for that action. The answer must be an object; throws base::JsonError else.
[[nodiscard]] QCoro::Task<json::object> sendInvoiceAction(const InvoiceRegistry& registry,
                                                          json::object request);

// The backend's settings row (an empty map without one), stored locally. Failures pass on;
// without a backend client: AppError with the wording of a lost connection.
[[nodiscard]] QCoro::Task<json::object> fetchInvoiceSettings(const InvoiceRegistry& registry);
// fetchInvoiceSettings; on any failure the local copy instead.
[[nodiscard]] QCoro::Task<json::object> loadInvoiceSettings(const InvoiceRegistry& registry);
// P.settings as a map; empty when missing. Throws for an unreadable file.
[[nodiscard]] json::object readLocalInvoiceSettings(const InvoiceRegistry& registry);
// Checks `numberingMode` ("Wybierz numerację roczną lub miesięczną.") and the five start
// numbers ("Numer początkowy musi wynosić od 1 do 999999999."), then writes P.settings
// atomically under the registry's write lock.
[[nodiscard]] QCoro::Task<void> storeInvoiceSettingsLocally(const InvoiceRegistry& registry,
                                                            json::object settings);
// The two storage checks alone; throws AppError.
void checkInvoiceSettingsForStorage(const json::object& settings);

}  // namespace korvina::invoices
