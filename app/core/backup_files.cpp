#include "app/core/backup_files.h"

#include "app/core/app_files.h"
#include "app/core/app_state.h"
#include "app/core/atomic_write.h"
#include "app/core/file_names.h"
#include "app/core/permissions.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/platform/diagnostic_log.h"

#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <mutex>

namespace korvina::core {

namespace {

// Start-up's copy and a pre-restore copy may overlap; one folder job at a time keeps the
// "once a day" test and the pruning consistent.
std::mutex& backupFolderMutex() {
    static std::mutex m;
    return m;
}

struct WorkerResult {
    std::optional<QString> path;
    std::exception_ptr error;
};

// Runs `job` on the thread pool and resumes here with its result; its failure is rethrown
// on this thread.
QCoro::Task<std::optional<QString>> onWorker(std::function<std::optional<QString>()> job) {
    QFuture<WorkerResult> future = QtConcurrent::run([job = std::move(job)] {
        WorkerResult result;
        try {
            result.path = job();
        } catch (...) {
            result.error = std::current_exception();
        }
        return result;
    });
    WorkerResult result = co_await future;
    if (result.error) std::rethrow_exception(result.error);
    co_return result.path;
}

void removeBeyond(QFileInfoList files, int keep) {
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime ta = a.lastModified();
        const QDateTime tb = b.lastModified();
        if (ta != tb) return ta > tb;
        return a.fileName() > b.fileName();
    });
    for (qsizetype i = keep; i < files.size(); ++i) QFile::remove(files[i].filePath());
}

}  // namespace

void pruneAutomaticBackups(const QString& folder, int keep) {
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    QFileInfoList daily;
    QFileInfoList beforeRestore;
    for (const QFileInfo& info : entries) {
        if (!info.fileName().endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)) continue;
        (isPreRestoreBackupFileName(info.fileName()) ? beforeRestore : daily).append(info);
    }
    removeBeyond(std::move(daily), keep);
    removeBeyond(std::move(beforeRestore), keep);
}

QCoro::Task<std::optional<QString>> writeAutomaticBackup(QString privateDirectory,
                                                         BackupContents contents, QDateTime now,
                                                         AutomaticBackupKind kind) {
    const QString folder = automaticBackupFolder(privateDirectory, contents.companyId);
    const QString name = kind == AutomaticBackupKind::BeforeRestore
                             ? preRestoreBackupFileName(now)
                             : dailyBackupFileName(now.toLocalTime().date());
    QCoro::Task<std::optional<QString>> job =
        onWorker([folder, name, kind, contents = std::move(contents), now] {
            const std::scoped_lock lock(backupFolderMutex());
            if (!QDir().mkpath(folder))
                throw AppError(QStringLiteral("Nie udało się zapisać pliku."),
                               QStringLiteral("backup folder: ") + folder);
            const QString path = QDir(folder).filePath(name);
            if (kind == AutomaticBackupKind::Daily && QFileInfo::exists(path))
                return std::optional<QString>();
            writeFileAtomically(path, base::serializeJson(buildBackupDocument(contents, now)));
            pruneAutomaticBackups(folder);
            return std::optional<QString>(path);
        });
    co_return co_await std::move(job);
}

QCoro::Task<QString> saveManualBackup(QString privateDirectory, BackupContents contents,
                                      QDateTime now) {
    const QString name = manualBackupFileName(contents.companyId, now);
    QCoro::Task<std::optional<QString>> job =
        onWorker([privateDirectory, name, contents = std::move(contents), now] {
            return std::optional<QString>(writeBytesToFolder(
                privateDirectory, name, base::serializeJson(buildBackupDocument(contents, now))));
        });
    const std::optional<QString> path = co_await std::move(job);
    co_return path.value_or(QString());
}

QCoro::Task<QString> saveManualBackupOfState(AppState& state,
                                             const StandardDirectories& directories) {
    const QString folder = appPrivateDirectory(directories);
    QCoro::Task<QString> save =
        saveManualBackup(folder, backupContentsOf(state.data()), state.clock().now());
    const QString path = co_await std::move(save);
    co_return QStringLiteral("Kopia zapisana: ") + path;
}

QCoro::Task<void> runAutomaticBackup(AppState& state, const StandardDirectories& directories) {
    if (!state.isSignedIn() || !state.company().companyId || !isOwner(state) || state.isSyncing() ||
        state.isBusy())
        co_return;
    try {
        const QString folder = appPrivateDirectory(directories);
        QCoro::Task<std::optional<QString>> write =
            writeAutomaticBackup(folder, backupContentsOf(state.data()), state.clock().now());
        co_await std::move(write);
    } catch (...) {
        logDiagnosticError(QStringLiteral("Automatic backup error: "), std::current_exception());
    }
}

}  // namespace korvina::core
