#pragma once

#include "app/base/json.h"
#include "app/core/backup_document.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace korvina {
class FileDialogs;
class StandardDirectories;
}  // namespace korvina

namespace korvina::core {

class AppState;

// Replaces records of the same id in place and appends new ones, in the order given.
template <typename T>
void upsertRecordsById(RecordList<T>& records, const RecordList<T>& incoming) {
    for (const T& record : incoming) {
        const qsizetype at = records.indexWhere([&](const T& r) { return r.id == record.id; });
        if (at >= 0)
            records.replace(at, record);
        else
            records.append(record);
    }
}

// The local half of a restore: merges the backup's customers, orders, powders and
// applicators into `data` by id, takes its coating history only when it holds one (an empty
// history in the backup never wipes the local one), then sorts customers by name and
// powders by RAL colour.
void mergeRestoredBackup(AppData& data, const BackupContents& backup);

// One backend write of a restore in the offline queue's terms: "upsert" with {table, data},
// or "create_order" with {order, items}.
struct BackupWrite {
    QString type;
    json::object payload;
};

// The writes of a restore in the order they are sent: customers, powders, orders with their
// items, applicators, each as its backend row of `companyId`.
[[nodiscard]] QList<BackupWrite> backupRestoreWrites(const BackupContents& backup,
                                                     const QString& companyId);

// Sends one write to the backend, or queues it when the backend cannot be reached. Fails
// when the backend refused it.
using BackupWriteSender = std::function<QCoro::Task<void>(AppState&, BackupWrite)>;

// The restore itself, as a guarded task's action: sends the writes one by one (only with a
// company: without one there is no backend to write to), merges the backup into the local
// lists, saves the data file and leaves "Kopia danych została przywrócona." in lastNotice.
// Items without an id get one first, so the local and the backend copies match. A failed
// write stops it: what was sent or queued before stays, the local data is untouched.
QCoro::Task<void> applyBackupRestore(AppState& state, BackupContents backup,
                                     BackupWriteSender send);

// The program's sender: each write through the offline queue's gate. Online, customers and
// powders go through save_company_record, an order with its items is stored (renumbered when
// another device took its number), an applicator is upserted; offline the write is queued.
QCoro::Task<void> sendBackupWrite(AppState& state, BackupWrite write);

// What a restore needs beyond the state: where the pre-restore copy goes and how writes
// reach the backend.
struct BackupRestoreTarget {
    QString privateDirectory;
    BackupWriteSender send;
};

// The program's target: the private folder (appPrivateDirectory; throws AppError when it
// cannot be opened) and sendBackupWrite.
[[nodiscard]] BackupRestoreTarget backupRestoreTarget(const StandardDirectories& directories);

// Checks `text` (checkBackupForRestore); when it passes, writes the pre-restore copy of the
// current lists and runs applyBackupRestore as a guarded task. Returns none on success or the
// Polish message: the failed check's, the copy's or the restore's. A rejected file or a
// failed copy changes nothing and writes no copy.
QCoro::Task<std::optional<QString>> validateBackupForRestore(AppState& state, QString text,
                                                             BackupRestoreTarget target);

// The chooser of a backup file ("Wybierz kopię danych Korvina", .json): the chosen file's
// text, or none when nothing was chosen or the file does not exist. Throws AppError when it
// cannot be read.
QCoro::Task<std::optional<QString>> pickBackupFileText(FileDialogs& dialogs);

// The question asked before a restore.
struct BackupRestoreQuestion {
    QString title;
    QString text;
    QString cancelLabel;
    QString confirmLabel;
};
[[nodiscard]] BackupRestoreQuestion backupRestoreQuestion();

// What the screen shows for 4 seconds after a restore: the message, in the error colour when
// `failed`.
struct BackupRestoreOutcome {
    QString message;
    bool failed = false;
};

// Asks the restore question; completes with true for "Przywróć".
using BackupRestoreConfirm = std::function<QCoro::Task<bool>(BackupRestoreQuestion question)>;

// The settings screen's restore: lets the user choose the file, asks `confirm`, then
// validateBackupForRestore. None when the user cancelled at either step.
QCoro::Task<std::optional<BackupRestoreOutcome>> startBackupRestore(AppState& state,
                                                                    FileDialogs& dialogs,
                                                                    BackupRestoreConfirm confirm,
                                                                    BackupRestoreTarget target);

}  // namespace korvina::core
