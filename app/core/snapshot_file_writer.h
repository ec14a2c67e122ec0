#pragma once

#include "app/platform/app_error.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace korvina::base::detail {
struct ChainLink;
}

namespace korvina::core {

// Writes whole-file snapshots of in-memory data on a worker thread, so that a save never
// freezes the window. At most one write runs and one waits; a newer snapshot replaces the
// waiting one, since it contains every change the older one had. Each file goes through
// writeFileAtomicallyKeepingBackup (temporary file, fsync, rename, previous file as ".bak").
// Lives on the event-loop thread; all calls come from there.
class SnapshotFileWriter final : public QObject {
public:
    // Turns a snapshot into the file's bytes. Runs on the worker, so it must only read what
    // it captured (copies of copy-on-write lists, never the live state).
    using Serializer = std::function<QByteArray()>;

    explicit SnapshotFileWriter(QString path, QObject* parent = nullptr);
    // Closes the writer (see close()).
    ~SnapshotFileWriter() override;

    [[nodiscard]] const QString& path() const { return m_path; }

    // Queues the snapshot `serialize` makes. Completes once a write that holds this snapshot
    // (or a newer one) has finished; throws AppError when that write failed or the writer is
    // closed.
    QCoro::Task<void> write(Serializer serialize);

    // Blocks until the running write has finished, writes the waiting snapshot on this thread
    // and resumes everyone awaiting those writes with their results before it returns; for
    // when the event loop may not run again. The writer stays usable.
    void flushBlocking();

    // Flushes (as flushBlocking) and refuses every later write: the owner is going, and no
    // caller may be left awaiting a write that would never resume.
    void close();

    // True when no write runs or waits.
    [[nodiscard]] bool idle() const { return !m_running && !m_waiting; }

    // While held, write() completes at once and touches no file: the file on disk could not
    // be read, and nothing may replace it until the user has chosen what to do.
    void holdWrites() { m_held = true; }
    void resumeWrites() { m_held = false; }
    [[nodiscard]] bool writesHeld() const { return m_held; }

    // Until a write succeeds, writes leave the ".bak" copy as it is: the file they replace
    // was damaged, and it must not become the last good copy.
    void leaveBackupAlone() { m_refreshBackup = false; }
    [[nodiscard]] bool refreshesBackup() const { return m_refreshBackup; }

private:
    struct Batch {
        Serializer serialize;
        std::shared_ptr<base::detail::ChainLink> done;
        // Set when the write failed; read by everyone awaiting this batch.
        std::shared_ptr<std::optional<AppError>> error;
        bool refreshBackup = true;
    };

    void start(Batch batch);
    void finished(quint64 write);

    QString m_path;
    QThreadPool m_pool;
    bool m_closed = false;
    bool m_held = false;
    bool m_refreshBackup = true;
    // Numbers the started writes, so a completion posted for a write that flushBlocking
    // already settled is recognised and dropped.
    quint64 m_started = 0;
    std::optional<Batch> m_running;
    std::optional<Batch> m_waiting;
};

}  // namespace korvina::core
