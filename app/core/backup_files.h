#pragma once

#include "app/core/backup_document.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina {
class StandardDirectories;
}

namespace korvina::core {

class AppState;

// How many daily copies, and apart from them how many pre-restore copies, a company folder
// keeps.
inline constexpr int kKeptAutomaticBackups = 7;

enum class AutomaticBackupKind {
    Daily,          // at most one a day, "kopia_automatyczna_yyyyMMdd.json"
    BeforeRestore,  // always written, "kopia_automatyczna_przed_przywroceniem_<µs>.json"
};

// Deletes the older files of a company backup folder (not recursive; names ending in ".json"
// in any case): the `keep` newest pre-restore copies and, counted apart, the `keep` newest
// other files stay, newest by modification time. Rejected or repeated restore attempts so
// never push the daily copies out.
void pruneAutomaticBackups(const QString& folder, int keep = kKeptAutomaticBackups);

// Writes an automatic backup of `contents` into its company folder under `privateDirectory`
// (created with its parents), atomically, then prunes the folder. Returns the file, or none
// for a daily backup when the day's file already exists. Serialising and writing run on a
// worker thread. Throws AppError when the folder or the file cannot be written.
QCoro::Task<std::optional<QString>> writeAutomaticBackup(
    QString privateDirectory, BackupContents contents, QDateTime now,
    AutomaticBackupKind kind = AutomaticBackupKind::Daily);

// Writes "kopia_<company>_<µs>.json" into `privateDirectory` atomically (on a worker thread)
// and returns its path. Throws AppError.
QCoro::Task<QString> saveManualBackup(QString privateDirectory, BackupContents contents,
                                      QDateTime now);

// The state's manual backup; returns the 4-second message "Kopia zapisana: <path>". Throws
// AppError (the private folder or the write).
QCoro::Task<QString> saveManualBackupOfState(AppState& state,
                                             const StandardDirectories& directories);

// Start-up's and the 6-hour timer's entry: when signed in with a company as its owner and
// neither syncing nor busy, writes today's automatic backup. Never fails: a failure goes to
// the diagnostic log as "Automatic backup error: ...".
QCoro::Task<void> runAutomaticBackup(AppState& state, const StandardDirectories& directories);

}  // namespace korvina::core
