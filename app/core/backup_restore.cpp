#include "app/core/backup_restore.h"

#include "app/core/app_state.h"
#include "app/core/app_state_task.h"
#include "app/core/backup_checks.h"
#include "app/core/backup_files.h"
#include "app/core/data_file.h"
#include "app/core/error_messages.h"
#include "app/core/file_names.h"
#include "app/core/offline_queue.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/platform/diagnostic_log.h"
#include "app/platform/file_dialogs.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

namespace korvina::core {

namespace {

const QString kRestored = QStringLiteral("Kopia danych została przywrócona.");

json::object upsertPayload(const char* table, json::object row) {
    json::object payload;
    payload["table"] = table;
    payload["data"] = std::move(row);
    return payload;
}

// Restored orders keep their items' ids on both sides; a missing one is made up once here.
void giveItemsIds(RecordList<Order>& orders) {
    for (Order& order : orders)
        for (OrderItem& item : order.items) item = withItemId(item);
}

QString messageOf(const std::exception_ptr& error) {
    const FailureMessage mapped = messageForFailure(describeFailure(error));
    if (mapped.logLine) logDiagnostic(*mapped.logLine);
    return mapped.message;
}

QCoro::Task<void> storeOrder(AppState* state, json::object order, json::array items) {
    QCoro::Task<QString> stored =
        saveOrderWithRenumbering(*state, std::move(order), std::move(items));
    co_await std::move(stored);
}

QCoro::Task<void> storeRow(AppState* state, QString table, json::object row) {
    QCoro::Task<void> stored = saveCompanyRecord(*state, std::move(table), std::move(row));
    co_await std::move(stored);
}

}  // namespace

void mergeRestoredBackup(AppData& data, const BackupContents& backup) {
    upsertRecordsById(data.customers, backup.customers);
    upsertRecordsById(data.orders, backup.orders);
    upsertRecordsById(data.powders, backup.powders);
    upsertRecordsById(data.applicators, backup.applicators);
    if (!backup.coatingRecords.isEmpty()) data.coatingRecords = backup.coatingRecords;
    sortCustomersByName(data.customers);
    sortPowdersByRalColor(data.powders);
}

QList<BackupWrite> backupRestoreWrites(const BackupContents& backup, const QString& companyId) {
    const QString upsert = QStringLiteral("upsert");
    QList<BackupWrite> writes;
    for (const Customer& c : backup.customers)
        writes.append({upsert, upsertPayload("customers", customerToRow(c, companyId))});
    for (const Powder& p : backup.powders)
        writes.append({upsert, upsertPayload("powders", powderToRow(p, companyId))});
    for (const Order& o : backup.orders) {
        json::array items;
        for (const OrderItem& item : o.items)
            items.push_back(orderItemToRow(withItemId(item), companyId, o.id));
        json::object payload;
        payload["order"] = orderToRow(o, companyId);
        payload["items"] = std::move(items);
        writes.append({QStringLiteral("create_order"), std::move(payload)});
    }
    for (const Applicator& a : backup.applicators)
        writes.append({upsert, upsertPayload("applicators", applicatorToRow(a, companyId))});
    return writes;
}

QCoro::Task<void> applyBackupRestore(AppState& state, BackupContents backup,
                                     BackupWriteSender send) {
    giveItemsIds(backup.orders);
    const std::optional<QString> company = state.company().companyId;
    if (company) {
        QList<BackupWrite> writes = backupRestoreWrites(backup, *company);
        for (BackupWrite& write : writes) {
            QCoro::Task<void> sent = send(state, std::move(write));
            co_await std::move(sent);
        }
    }
    state.change([&backup](AppData& data) { mergeRestoredBackup(data, backup); });
    QCoro::Task<void> saved = saveAppStateToDataFile(state);
    co_await std::move(saved);
    state.setLastNotice(kRestored);
}

QCoro::Task<void> sendBackupWrite(AppState& state, BackupWrite write) {
    AppState* s = &state;
    BackendAction action;
    if (write.type == QStringLiteral("create_order")) {
        json::object order = write.payload.at("order").as_object();
        json::array items = write.payload.at("items").as_array();
        action = [s, order, items] { return storeOrder(s, order, items); };
    } else {
        QString table = base::toQString(write.payload.at("table").as_string());
        json::object row = write.payload.at("data").as_object();
        action = [s, table, row] { return storeRow(s, table, row); };
    }
    QCoro::Task<bool> gate =
        runOrQueueOfflineOperation(state, write.type, std::move(write.payload), std::move(action));
    co_await std::move(gate);
}

BackupRestoreTarget backupRestoreTarget(const StandardDirectories& directories) {
    BackupRestoreTarget target;
    target.privateDirectory = appPrivateDirectory(directories);
    target.send = sendBackupWrite;
    return target;
}

QCoro::Task<std::optional<QString>> validateBackupForRestore(AppState& state, QString text,
                                                             BackupRestoreTarget target) {
    BackupCheckResult checked = checkBackupForRestore(state, text);
    text.clear();
    if (checked.error) co_return checked.error;

    try {
        QCoro::Task<std::optional<QString>> copy =
            writeAutomaticBackup(target.privateDirectory, backupContentsOf(state.data()),
                                 state.clock().now(), AutomaticBackupKind::BeforeRestore);
        co_await std::move(copy);
    } catch (...) {
        // No restore without the copy that could undo it.
        co_return messageOf(std::current_exception());
    }

    AppState* s = &state;
    BackupContents backup = std::move(checked.backup);
    BackupWriteSender send = std::move(target.send);
    QCoro::Task<std::optional<QString>> restore =
        runAppStateTask(state, [s, backup, send] { return applyBackupRestore(*s, backup, send); });
    co_return co_await std::move(restore);
}

QCoro::Task<std::optional<QString>> pickBackupFileText(FileDialogs& dialogs) {
    QCoro::Task<std::optional<QString>> picking = dialogs.pickFileToOpen(
        QStringLiteral("Wybierz kopię danych Korvina"), QStringList{QStringLiteral("json")});
    const std::optional<QString> path = co_await std::move(picking);
    if (!path || !QFileInfo(*path).isFile()) co_return std::nullopt;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(
            QStringLiteral("Nie udało się odczytać pliku kopii."),
            QStringLiteral("backup file: ") + *path + QStringLiteral(": ") + file.errorString());
    co_return QString::fromUtf8(file.readAll());
}

BackupRestoreQuestion backupRestoreQuestion() {
    return BackupRestoreQuestion{
        QStringLiteral("Przywrócić kopię danych?"),
        QStringLiteral(
            "Aplikacja sprawdzi plik, utworzy bieżącą kopię bezpieczeństwa, a następnie połączy "
            "odzyskane dane z danymi lakierni. Wpisy o tych samych identyfikatorach zostaną "
            "nadpisane, również ceny i stany farb. JSON nie obejmuje zdjęć ani pełnej bazy. "
            "Pełne odtworzenie wykonuje administrator."),
        QStringLiteral("Anuluj"),
        QStringLiteral("Przywróć"),
    };
}

QCoro::Task<std::optional<BackupRestoreOutcome>> startBackupRestore(
    AppState& state, FileDialogs& dialogs,
    std::function<bool(const BackupRestoreQuestion&)> confirm, BackupRestoreTarget target) {
    std::optional<QString> text;
    try {
        QCoro::Task<std::optional<QString>> picking = pickBackupFileText(dialogs);
        text = co_await std::move(picking);
    } catch (...) {
        BackupRestoreOutcome failed{messageOf(std::current_exception()), true};
        co_return failed;
    }
    if (!text || state.isDisposed()) co_return std::nullopt;
    if (!confirm(backupRestoreQuestion())) co_return std::nullopt;

    QCoro::Task<std::optional<QString>> restoring =
        validateBackupForRestore(state, std::move(*text), std::move(target));
    const std::optional<QString> error = co_await std::move(restoring);
    BackupRestoreOutcome outcome{error.value_or(kRestored), error.has_value()};
    co_return outcome;
}

}  // namespace korvina::core
