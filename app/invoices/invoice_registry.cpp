#include "app/invoices/invoice_registry.h"

#include "app/core/atomic_write.h"
#include "app/core/backend/backend_client.h"
#include "app/core/backend/backend_error.h"
#include "app/invoices/registry_files.h"
#include "app/platform/app_error.h"
#include "app/platform/diagnostic_log.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace korvina::invoices {

namespace backend = core::backend;

namespace {

const QString kOtherCompanyFile = QStringLiteral("Niezgodna lakiernia w rejestrze faktur.");
const QString kOtherCompany = QStringLiteral("Niezgodna lakiernia.");
// The wording of a lost connection (mapInvoiceErrorMessage).
const QString kNoBackendForSettings = QStringLiteral(
    "Brak połączenia. Szkice pozostają zapisane lokalnie. Odśwież dane po połączeniu z "
    "internetem, aby sprawdzić wynik operacji.");

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("Nie udało się odczytać pliku."),
                       path + QStringLiteral(": ") + file.errorString());
    }
    return file.readAll();
}

void requireCompany(const InvoiceDocument& document, const QString& companyId) {
    if (document.companyId != companyId) throw AppError(kOtherCompany);
}

qsizetype indexOfId(const QList<InvoiceDocument>& documents, const QString& id) {
    for (qsizetype i = 0; i < documents.size(); ++i) {
        if (documents[i].id == id) return i;
    }
    return -1;
}

// What a start number reads as: a text as it is, anything else as its JSON text.
QString settingText(const json::value& v) {
    if (v.is_string()) return base::toQString(v.as_string());
    return QString::fromUtf8(base::serializeJson(v));
}

}  // namespace

QString invoiceRegistryPath(const QString& applicationSupport, const QString& companyId) {
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_-]"));
    QString name = companyId;
    name.replace(unsafe, QStringLiteral("_"));
    return applicationSupport + QStringLiteral("/invoices/") + name + QStringLiteral(".json");
}

QByteArray encodeInvoiceRegistry(const QString& companyId,
                                 const QList<InvoiceDocument>& documents) {
    json::array invoices;
    invoices.reserve(static_cast<std::size_t>(documents.size()));
    for (const auto& d : documents) invoices.emplace_back(invoiceDocumentToJson(d));
    json::object root;
    root["version"] = 1;
    root["companyId"] = base::toJsonString(companyId);
    root["invoices"] = std::move(invoices);
    return base::serializeJson(root);
}

QList<InvoiceDocument> readInvoiceRegistryFile(const QString& path, const QString& companyId) {
    if (!QFileInfo::exists(path)) return {};
    const json::value root = base::parseJson(readWholeFile(path));
    const json::object& o = base::asObject(root, "invoice registry");
    if (base::requireString(o, "companyId") != companyId) throw AppError(kOtherCompanyFile);
    QList<InvoiceDocument> documents;
    for (const auto& item : base::requireArray(o, "invoices")) {
        documents.append(invoiceDocumentFromJson(base::asObject(item, "invoice")));
    }
    return documents;
}

QList<InvoiceDocument> loadInvoiceRegistryDocuments(const InvoiceRegistry& registry) {
    return readInvoiceRegistryFile(registry.file, registry.companyId);
}

QCoro::Task<void> runRegistryTransaction(const InvoiceRegistry& registry, RegistryChange change) {
    const QString path = registry.file;
    const QString companyId = registry.companyId;
    // The whole read-change-write runs on the worker while the lock is held, so a large
    // file never stalls the window.
    QCoro::Task<void> transaction = runLockedInTurn(
        registryWriteTurns(), path, path + QStringLiteral(".lock"),
        [path, companyId, change = std::move(change)]() -> QCoro::Task<void> {
            return runOffThread([path, companyId, change] {
                QList<InvoiceDocument> documents = readInvoiceRegistryFile(path, companyId);
                change(documents);
                core::writeFileAtomicallyKeepingBackup(path,
                                                       encodeInvoiceRegistry(companyId, documents));
            });
        });
    co_await std::move(transaction);
}

QCoro::Task<void> upsertInvoiceIfNewer(const InvoiceRegistry& registry, InvoiceDocument document) {
    requireCompany(document, registry.companyId);
    QCoro::Task<void> t = runRegistryTransaction(
        registry, [document = std::move(document)](QList<InvoiceDocument>& documents) {
            const qsizetype i = indexOfId(documents, document.id);
            if (i < 0)
                documents.append(document);
            else if (document.revision >= documents[i].revision)
                documents[i] = document;
        });
    co_await std::move(t);
}

QCoro::Task<InvoiceDocument> saveInvoiceDraftLocally(const InvoiceRegistry& registry,
                                                     InvoiceDocument document) {
    requireCompany(document, registry.companyId);
    QCoro::Task<void> t = runRegistryTransaction(registry, [document](
                                                               QList<InvoiceDocument>& documents) {
        const qsizetype i = indexOfId(documents, document.id);
        if (i < 0) {
            documents.append(document);
            return;
        }
        if (documents[i].revision > document.revision)
            throw AppError(
                QStringLiteral("Szkic zmieniono na innym urządzeniu. Odśwież dokument."));
        if (documents[i].state != QLatin1String("draft"))
            throw AppError(QStringLiteral("Wystawiony dokument jest zablokowany. Użyj korekty."));
        documents[i] = document;
    });
    co_await std::move(t);
    co_return document;
}

QCoro::Task<void> replaceInvoiceRegistryDocuments(const InvoiceRegistry& registry,
                                                  QList<InvoiceDocument> documents) {
    for (const auto& d : documents) requireCompany(d, registry.companyId);
    QCoro::Task<void> t = runRegistryTransaction(
        registry,
        [documents = std::move(documents)](QList<InvoiceDocument>& stored) { stored = documents; });
    co_await std::move(t);
}

QCoro::Task<void> runUnderActionLock(const InvoiceRegistry& registry,
                                     std::function<QCoro::Task<void>()> action) {
    QCoro::Task<void> t =
        runLockedInTurn(invoiceActionTurns(), registry.file,
                        registry.file + QStringLiteral(".rpc-lock"), std::move(action));
    co_await std::move(t);
}

QString pendingActionFile(const InvoiceRegistry& registry) {
    return registry.file + QStringLiteral(".pending");
}

QString unreadableActionFile(const InvoiceRegistry& registry) {
    return pendingActionFile(registry) + QStringLiteral(".bad");
}

bool isRefusedByBackend(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const backend::BackendError& e) {
        return e.kind() == backend::ErrorKind::Answered && !e.code().isEmpty() &&
               !e.code().startsWith(QLatin1String("PGRST"));
    } catch (...) {
        return false;
    }
}

namespace {

// The journal's request, or none when there is no journal. An unreadable one is moved aside:
// it was written whole before any send (atomically), so one that cannot be read never left.
std::optional<json::object> readJournal(const InvoiceRegistry& registry) {
    const QString path = pendingActionFile(registry);
    if (!QFileInfo::exists(path)) return std::nullopt;
    try {
        const json::value v = base::parseJson(readWholeFile(path));
        const json::object& request = base::asObject(v, "invoice journal");
        (void)base::requireString(request, "company");
        (void)base::requireString(request, "operation");
        (void)base::requireString(request, "action");
        (void)base::requireObject(request, "data");
        return request;
    } catch (const std::exception& e) {
        const QString bad = unreadableActionFile(registry);
        QFile::remove(bad);
        QFile::rename(path, bad);
        logDiagnostic(QStringLiteral("Invoice journal unreadable, moved to ") + bad +
                      QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

void removeJournal(const InvoiceRegistry& registry) {
    QFile::remove(pendingActionFile(registry));
}

bool carriesDocument(const QString& action) {
    return action == QLatin1String("save") || action == QLatin1String("issue") ||
           action == QLatin1String("amend_before_ksef");
}

}  // namespace

QCoro::Task<bool> replayPendingInvoiceAction(InvoiceRegistry& registry) {
    const std::optional<json::object> request = readJournal(registry);
    if (!request) co_return false;
    json::object answer;
    try {
        QCoro::Task<json::object> sending = sendInvoiceAction(registry, *request);
        answer = co_await std::move(sending);
    } catch (...) {
        if (isRefusedByBackend(std::current_exception())) removeJournal(registry);
        throw;
    }
    if (const auto* id = base::findValue(answer, "id"); id && id->is_string()) {
        const QString confirmed = base::toQString(id->as_string());
        registry.replayedIds.insert(confirmed);
        const QString action = base::requireString(*request, "action");
        registry.replayedDocuments.remove(confirmed);
        if (carriesDocument(action)) {
            try {
                registry.replayedDocuments.insert(
                    confirmed, invoiceDocumentFromJson(base::requireObject(*request, "data")));
            } catch (const base::JsonError&) {
                // Without a readable document every differing local draft keeps its copy.
            }
        }
    }
    removeJournal(registry);
    co_return true;
}

namespace {
QCoro::Task<void> replayIgnoringResult(InvoiceRegistry* registry) {
    QCoro::Task<bool> t = replayPendingInvoiceAction(*registry);
    (void)co_await std::move(t);
}
}  // namespace

QCoro::Task<void> flushPendingInvoiceAction(InvoiceRegistry& registry) {
    InvoiceRegistry* r = &registry;
    QCoro::Task<void> t = runUnderActionLock(registry, [r] { return replayIgnoringResult(r); });
    co_await std::move(t);
}

QCoro::Task<json::object> sendInvoiceAction(const InvoiceRegistry& registry, json::object request) {
    std::string_view procedure = "invoice_action";
    if (const auto* a = base::findValue(request, "action");
        a && a->is_string() && a->as_string() == "amend_before_ksef") {
        procedure = "invoice_amend_before_ksef";
        request.erase("action");
    }
    QCoro::Task<json::value> call = registry.client->rpc(procedure, std::move(request));
    const json::value answer = co_await std::move(call);
    co_return json::object(base::asObject(answer, "invoice action answer"));
}

QCoro::Task<json::object> fetchInvoiceSettings(const InvoiceRegistry& registry) {
    if (!registry.client) throw AppError(kNoBackendForSettings);
    backend::Query q = backend::Query::from("invoice_settings");
    q.select("payload").eq("company_id", registry.companyId).maybeSingle();
    QCoro::Task<json::value> reading = registry.client->fetch(q);
    const json::value row = co_await std::move(reading);
    json::object payload;
    if (row.is_object()) {
        if (const auto* p = base::findValue(row.as_object(), "payload"))
            payload = base::asObject(*p, "invoice settings");
    }
    QCoro::Task<void> storing = storeInvoiceSettingsLocally(registry, payload);
    co_await std::move(storing);
    co_return payload;
}

QCoro::Task<json::object> loadInvoiceSettings(const InvoiceRegistry& registry) {
    std::optional<json::object> settings;
    try {
        QCoro::Task<json::object> fetching = fetchInvoiceSettings(registry);
        settings = co_await std::move(fetching);
    } catch (...) {
        settings.reset();
    }
    if (settings) co_return std::move(*settings);
    co_return readLocalInvoiceSettings(registry);
}

json::object readLocalInvoiceSettings(const InvoiceRegistry& registry) {
    const QString path = registry.file + QStringLiteral(".settings");
    if (!QFileInfo::exists(path)) return {};
    const json::value v = base::parseJson(readWholeFile(path));
    return base::asObject(v, "invoice settings");
}

void checkInvoiceSettingsForStorage(const json::object& settings) {
    if (const auto* mode = base::findValue(settings, "numberingMode")) {
        if (!mode->is_string() || (mode->as_string() != "annual" && mode->as_string() != "monthly"))
            throw AppError(QStringLiteral("Wybierz numerację roczną lub miesięczną."));
    }
    for (const char* series : {"FV", "PF", "KOR", "ZAL", "ROZ"}) {
        const std::string key = std::string("numberStart") + series;
        const auto* v = base::findValue(settings, key);
        if (!v) continue;
        bool ok = false;
        const qlonglong n = settingText(*v).trimmed().toLongLong(&ok);
        if (!ok || n < 1 || n > 999999999)
            throw AppError(QStringLiteral("Numer początkowy musi wynosić od 1 do 999999999."));
    }
}

QCoro::Task<void> storeInvoiceSettingsLocally(const InvoiceRegistry& registry,
                                              json::object settings) {
    checkInvoiceSettingsForStorage(settings);
    const QString path = registry.file;
    const QByteArray bytes = base::serializeJson(settings);
    // Under the registry's write lock, like the registry itself: two windows storing settings
    // at once must not share one ".settings.tmp".
    QCoro::Task<void> t =
        runLockedInTurn(registryWriteTurns(), path, path + QStringLiteral(".lock"), [path, bytes] {
            return runOffThread([path, bytes] {
                core::writeFileAtomically(path + QStringLiteral(".settings"), bytes);
            });
        });
    co_await std::move(t);
}

}  // namespace korvina::invoices
