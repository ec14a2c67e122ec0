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

namespace korvina::core {

namespace detail {
struct ChainLink;
}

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
    // Waits for the running write. Callers still awaiting a write then never resume, so the
    // owner waits for its saves before it goes.
    ~SnapshotFileWriter() override;

    [[nodiscard]] const QString& path() const { return m_path; }

    // Queues the snapshot `serialize` makes. Completes once a write that holds this snapshot
    // (or a newer one) has finished; throws AppError when that write failed.
    QCoro::Task<void> write(Serializer serialize);

    // Blocks until the running write has finished and writes the waiting snapshot on this
    // thread; for quitting, when the event loop will not run again. Callers still awaiting
    // those writes are not resumed.
    void flushBlocking();

    // True when no write runs or waits.
    [[nodiscard]] bool idle() const { return !m_running && !m_waiting; }

private:
    struct Batch {
        Serializer serialize;
        std::shared_ptr<detail::ChainLink> done;
        // Set when the write failed; read by everyone awaiting this batch.
        std::shared_ptr<std::optional<AppError>> error;
    };

    void start(Batch batch);
    void finished(std::optional<AppError> error);

    QString m_path;
    QThreadPool m_pool;
    std::optional<Batch> m_running;
    std::optional<Batch> m_waiting;
};

}  // namespace korvina::core
