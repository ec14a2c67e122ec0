#include "app/invoices/invoice_registry_sync.h"

#include "app/core/backend/backend_client.h"
#include "app/core/backend/backend_error.h"
#include "app/invoices/invoice_error_messages.h"
#include "app/invoices/registry_files.h"
#include "app/platform/app_error.h"

namespace korvina::invoices {

namespace backend = core::backend;

namespace {

const QString kLostDraft = QStringLiteral(
    "Szkic zmieniono na innym urządzeniu. Wczytano wersję serwera; kopię Twoich zmian zachowano "
    "lokalnie.");
const QString kLocalOnly =
    QStringLiteral("Masz dokumenty lokalne. Użyj przycisku „Przenieś do wspólnego rejestru”.");

// An insertion-ordered map from id to document.
class OrderedDocuments {
public:
    [[nodiscard]] bool contains(const QString& id) const { return m_index.contains(id); }
    [[nodiscard]] const InvoiceDocument& at(const QString& id) const {
        return m_documents[m_index.value(id)];
    }
    // Replaces in place when the id is known, appends otherwise.
    void put(const InvoiceDocument& d) {
        if (const auto it = m_index.constFind(d.id); it != m_index.cend()) {
            m_documents[*it] = d;
        } else {
            m_index.insert(d.id, m_documents.size());
            m_documents.append(d);
        }
    }
    [[nodiscard]] const QList<InvoiceDocument>& list() const { return m_documents; }

private:
    QList<InvoiceDocument> m_documents;
    QHash<QString, qsizetype> m_index;
};

// True when the local draft is the very document the replayed request sent, so the server's
// differing copy is that request's own result.
bool isReplayedDraft(const InvoiceDocument& local, const QSet<QString>& replayedIds,
                     const QHash<QString, InvoiceDocument>& replayedDocuments) {
    if (!replayedIds.contains(local.id)) return false;
    const auto it = replayedDocuments.constFind(local.id);
    if (it == replayedDocuments.cend()) return false;
    InvoiceDocument asSent = local;
    asSent.pendingSync = it->pendingSync;
    return asSent == *it;
}

// Lays documents that another window stored after `snapshot` was read over `merged`: its
// pending edits win, and a backend answer it stored wins when not older.
QList<InvoiceDocument> keepStoredMeanwhile(const QList<InvoiceDocument>& current,
                                           const QList<InvoiceDocument>& snapshot,
                                           const QList<InvoiceDocument>& merged) {
    QHash<QString, const InvoiceDocument*> before;
    for (const auto& d : snapshot) before.insert(d.id, &d);
    OrderedDocuments result;
    for (const auto& d : merged) result.put(d);
    for (const auto& d : current) {
        const InvoiceDocument* was = before.value(d.id);
        if (was && *was == d) continue;
        if (d.pendingSync || !result.contains(d.id) || result.at(d.id).revision <= d.revision)
            result.put(d);
    }
    return result.list();
}

QByteArray conflictLines(const QList<InvoiceDocument>& drafts) {
    QByteArray bytes;
    for (const auto& d : drafts) {
        bytes += base::serializeJson(invoiceDocumentToJson(d));
        bytes += '\n';
    }
    return bytes;
}

QCoro::Task<void> writeMerged(const InvoiceRegistry& registry, QList<InvoiceDocument> snapshot,
                              QList<InvoiceDocument> merged) {
    for (const auto& d : merged) {
        if (d.companyId != registry.companyId)
            throw AppError(QStringLiteral("Niezgodna lakiernia."));
    }
    const QString companyId = registry.companyId;
    QCoro::Task<void> t = runRegistryTransaction(
        registry, [snapshot = std::move(snapshot), merged = std::move(merged),
                   companyId](QList<InvoiceDocument>& stored) {
            QList<InvoiceDocument> result = keepStoredMeanwhile(stored, snapshot, merged);
            for (const auto& d : result) {
                if (d.companyId != companyId)
                    throw AppError(QStringLiteral("Niezgodna lakiernia."));
            }
            stored = std::move(result);
        });
    co_await std::move(t);
}

bool passesOn(const std::exception_ptr& error, bool hasLocal) {
    try {
        std::rethrow_exception(error);
    } catch (const backend::BackendError& e) {
        if (e.kind() != backend::ErrorKind::Answered || e.code().isEmpty()) return false;
        return e.code() == QLatin1String("42501") || !hasLocal;
    } catch (...) {
        return false;
    }
}

}  // namespace

RegistryMerge mergeInvoiceRegistry(const QList<InvoiceDocument>& local,
                                   const QList<InvoiceDocument>& server,
                                   const QSet<QString>& replayedIds,
                                   const QHash<QString, InvoiceDocument>& replayedDocuments) {
    RegistryMerge merge;
    OrderedDocuments map;
    for (const auto& s : server) map.put(s);
    for (const auto& l : local) {
        const bool known = map.contains(l.id);
        if (!l.pendingSync && known) continue;
        if (known) {
            const InvoiceDocument& s = map.at(l.id);
            if (s.state == QLatin1String("issued") || s.revision != l.revision) {
                if (l.state == QLatin1String("draft") &&
                    !isReplayedDraft(l, replayedIds, replayedDocuments)) {
                    merge.conflicts.append(l);
                    merge.notice = kLostDraft;
                }
                continue;
            }
        } else if (!l.pendingSync) {
            if (l.state == QLatin1String("issued")) {
                map.put(l);
                merge.notice = kLocalOnly;
            } else if (l.revision == 0) {
                map.put(l);
            }
            continue;
        }
        map.put(l);
    }
    merge.documents = map.list();
    return merge;
}

QCoro::Task<QList<InvoiceDocument>> syncInvoiceRegistry(InvoiceRegistry& registry) {
    const QList<InvoiceDocument> local = loadInvoiceRegistryDocuments(registry);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> flushing = flushPendingInvoiceAction(registry);
        co_await std::move(flushing);

        backend::Query q = backend::Query::from("sales_invoices");
        q.select("payload")
            .eq("company_id", registry.companyId)
            .order("updated_at", backend::Direction::Descending, backend::Nulls::Last);
        QCoro::Task<json::value> reading = registry.client->fetch(q);
        const json::value rows = co_await std::move(reading);
        QList<InvoiceDocument> server;
        for (const auto& row : base::asArray(rows, "sales_invoices")) {
            const json::object& r = base::asObject(row, "sales_invoices row");
            server.append(invoiceDocumentFromJson(base::requireObject(r, "payload")));
        }

        registry.notice.reset();
        RegistryMerge merge =
            mergeInvoiceRegistry(local, server, registry.replayedIds, registry.replayedDocuments);
        if (!merge.conflicts.isEmpty()) {
            const QString path = registry.file + QStringLiteral(".conflicts");
            const QByteArray lines = conflictLines(merge.conflicts);
            QCoro::Task<void> appending =
                runOffThread([path, lines] { appendToFile(path, lines); });
            co_await std::move(appending);
        }
        registry.notice = merge.notice;
        QCoro::Task<void> writing = writeMerged(registry, local, merge.documents);
        co_await std::move(writing);

        registry.replayedIds.clear();
        registry.replayedDocuments.clear();
        registry.offline = false;
        co_return merge.documents;
    } catch (...) {
        failure = std::current_exception();
    }
    registry.offline = true;
    registry.notice = mapInvoiceErrorMessage(failure);
    if (passesOn(failure, !local.isEmpty())) std::rethrow_exception(failure);
    co_return local;
}

}  // namespace korvina::invoices
