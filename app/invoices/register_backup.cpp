#include "app/invoices/register_backup.h"

#include "app/core/backend/backend_client.h"
#include "app/invoices/invoice_actions.h"
#include "app/invoices/invoice_checks.h"
#include "app/invoices/invoice_registry.h"
#include "app/invoices/invoice_registry_sync.h"
#include "app/invoices/picked_file.h"
#include "app/platform/app_error.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

namespace korvina::invoices {

namespace backend = core::backend;

namespace {

QCoro::Task<QSet<QString>> sharedInvoiceIds(InvoiceRegistry& registry) {
    if (!registry.client)
        throw AppError(QStringLiteral("Zaloguj się ponownie."),
                       QStringLiteral("invoice backup: no backend client"));
    backend::Query q = backend::Query::from("sales_invoices");
    q.select("id, number").eq("company_id", registry.companyId);
    QCoro::Task<json::value> reading = registry.client->fetch(q);
    const json::value rows = co_await std::move(reading);
    QSet<QString> ids;
    for (const json::value& row : base::asArray(rows, "sales_invoices")) {
        const json::object& r = base::asObject(row, "sales_invoices row");
        ids.insert(base::requireString(r, "id"));
    }
    co_return ids;
}

// Revision 0, not pending, once more through the reader and writer; "import" for an issued
// document, "save" for the rest.
QCoro::Task<void> sendToSharedRegister(InvoiceRegistry& registry, InvoiceDocument document) {
    document.revision = 0;
    document.pendingSync = false;
    const json::object data =
        invoiceDocumentToJson(invoiceDocumentFromJson(invoiceDocumentToJson(document)));
    const QString action = document.state == QLatin1String("issued") ? QStringLiteral("import")
                                                                     : QStringLiteral("save");
    QCoro::Task<json::object> sending = runInvoiceAction(registry, action, data);
    (void)co_await std::move(sending);
}

}  // namespace

QByteArray invoiceBackupBytes(const QString& companyId, const QList<InvoiceDocument>& documents) {
    json::array invoices;
    invoices.reserve(static_cast<std::size_t>(documents.size()));
    for (const InvoiceDocument& d : documents) invoices.push_back(invoiceDocumentToJson(d));
    json::object backup;
    backup["version"] = 1;
    backup["companyId"] = base::toJsonString(companyId);
    backup["invoices"] = std::move(invoices);
    return QByteArray::fromStdString(json::serialize(backup));
}

QCoro::Task<std::optional<QString>> pickBackupJsonText(FileDialogs& dialogs) {
    QCoro::Task<std::optional<PickedFile>> picking = pickFileWithExtensions(
        dialogs, {QStringLiteral("json")}, QStringLiteral("Wybierz kopię danych Korvina"), false);
    const std::optional<PickedFile> picked = co_await std::move(picking);
    if (!picked) co_return std::nullopt;
    QByteArray bytes = picked->bytes;
    if (!picked->path.isEmpty()) {
        if (!QFileInfo::exists(picked->path)) co_return std::nullopt;
        QFile file(picked->path);
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("Nie udało się odczytać pliku."),
                           QStringLiteral("invoice backup: ") + file.errorString());
        bytes = file.readAll();
    }
    co_return QString::fromUtf8(bytes);
}

QCoro::Task<void> restoreInvoicesFromBackup(InvoiceRegistry& registry, QString text) {
    const json::value parsed = base::parseJson(text.toUtf8());
    const json::object& backup = base::asObject(parsed, "invoice backup");
    const json::value* company = backup.if_contains("companyId");
    const json::value* version = backup.if_contains("version");
    const bool sameCompany = company && company->is_string() &&
                             base::toQString(company->get_string()) == registry.companyId;
    const bool firstVersion = version && version->is_number() && version->to_number<double>() == 1;
    if (!sameCompany || !firstVersion)
        throw AppError(QStringLiteral("Kopia należy do innej lakierni lub ma inny format."),
                       QStringLiteral("invoice backup: company or version"));
    QCoro::Task<QSet<QString>> asking = sharedInvoiceIds(registry);
    const QSet<QString> shared = co_await std::move(asking);
    const json::value* invoices = backup.if_contains("invoices");
    const json::array empty;
    for (const json::value& element :
         invoices ? base::asArray(*invoices, "invoice backup invoices") : empty) {
        const InvoiceDocument document =
            invoiceDocumentFromJson(base::asObject(element, "invoice backup document"));
        if (document.companyId != registry.companyId)
            throw AppError(QStringLiteral("Niezgodna lakiernia w kopii."),
                           QStringLiteral("invoice backup: document of another company"));
        if (shared.contains(document.id)) continue;
        if (document.state == QLatin1String("issued")) validateInvoiceDocument(document);
        QCoro::Task<void> sending = sendToSharedRegister(registry, document);
        co_await std::move(sending);
    }
    QCoro::Task<QList<InvoiceDocument>> syncing = syncInvoiceRegistry(registry);
    (void)co_await std::move(syncing);
}

QCoro::Task<void> moveLocalInvoicesToSharedRegistry(InvoiceRegistry& registry) {
    const QList<InvoiceDocument> local = loadInvoiceRegistryDocuments(registry);
    QCoro::Task<QSet<QString>> asking = sharedInvoiceIds(registry);
    const QSet<QString> shared = co_await std::move(asking);
    for (const InvoiceDocument& document : local) {
        if (shared.contains(document.id)) continue;
        QCoro::Task<void> sending = sendToSharedRegister(registry, document);
        co_await std::move(sending);
    }
    QCoro::Task<QList<InvoiceDocument>> syncing = syncInvoiceRegistry(registry);
    (void)co_await std::move(syncing);
}

}  // namespace korvina::invoices
