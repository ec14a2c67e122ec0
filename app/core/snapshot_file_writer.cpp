#include "app/core/snapshot_file_writer.h"

#include "app/base/serial_task.h"
#include "app/core/atomic_write.h"
#include "app/platform/diagnostic_log.h"

#include <QMetaObject>

namespace korvina::core {

namespace {

QCoro::Task<void> awaitBatch(std::shared_ptr<base::detail::ChainLink> done,
                             std::shared_ptr<std::optional<AppError>> error) {
    co_await base::detail::ChainLink::Awaiter{done.get()};
    if (*error) throw AppError(**error);
}

const QString kWriteFailed = QStringLiteral("Nie udało się zapisać pliku.");

std::optional<AppError> writeSnapshot(const QString& path,
                                      const SnapshotFileWriter::Serializer& serialize,
                                      bool refreshBackup) {
    try {
        if (refreshBackup)
            writeFileAtomicallyKeepingBackup(path, serialize());
        else
            writeFileAtomically(path, serialize());
        return std::nullopt;
    } catch (const AppError& e) {
        return e;
    } catch (const std::exception& e) {
        return AppError(kWriteFailed, QString::fromUtf8(e.what()));
    } catch (...) {
        return AppError(kWriteFailed);
    }
}

}  // namespace

SnapshotFileWriter::SnapshotFileWriter(QString path, QObject* parent)
    : QObject(parent), m_path(std::move(path)) {
    m_pool.setMaxThreadCount(1);
}

SnapshotFileWriter::~SnapshotFileWriter() {
    close();
}

void SnapshotFileWriter::close() {
    m_closed = true;
    flushBlocking();
}

void SnapshotFileWriter::flushBlocking() {
    // The worker has stored the running write's result in its batch by the time it is done.
    m_pool.waitForDone();
    std::optional<Batch> running = std::move(m_running);
    std::optional<Batch> waiting = std::move(m_waiting);
    m_running.reset();
    m_waiting.reset();
    if (waiting) {
        *waiting->error = writeSnapshot(m_path, waiting->serialize, waiting->refreshBackup);
        if (*waiting->error)
            logDiagnostic(QStringLiteral("Data file write error: ") + (*waiting->error)->detail());
        else
            m_refreshBackup = true;
    }
    // Resumed last: a resumed caller may queue the next write.
    if (running) running->done->finish();
    if (waiting) waiting->done->finish();
}

QCoro::Task<void> SnapshotFileWriter::write(Serializer serialize) {
    if (m_closed) {
        auto closed = std::make_shared<base::detail::ChainLink>();
        closed->done = true;
        return awaitBatch(std::move(closed),
                          std::make_shared<std::optional<AppError>>(AppError(kWriteFailed)));
    }
    if (m_held) {
        auto skipped = std::make_shared<base::detail::ChainLink>();
        skipped->done = true;
        return awaitBatch(std::move(skipped), std::make_shared<std::optional<AppError>>());
    }
    if (m_waiting) {
        // The waiting write has not started: this newer snapshot takes its place, and the
        // callers already waiting on it get this one, which holds their changes too.
        m_waiting->serialize = std::move(serialize);
        return awaitBatch(m_waiting->done, m_waiting->error);
    }
    Batch batch{std::move(serialize), std::make_shared<base::detail::ChainLink>(),
                std::make_shared<std::optional<AppError>>(), m_refreshBackup};
    auto done = batch.done;
    auto error = batch.error;
    if (m_running) {
        m_waiting = std::move(batch);
    } else {
        start(std::move(batch));
    }
    return awaitBatch(std::move(done), std::move(error));
}

void SnapshotFileWriter::start(Batch batch) {
    Serializer serialize = std::move(batch.serialize);
    std::shared_ptr<std::optional<AppError>> result = batch.error;
    const bool refreshBackup = batch.refreshBackup;
    m_running = std::move(batch);
    const quint64 write = ++m_started;
    m_pool.start([this, serialize = std::move(serialize), result = std::move(result), path = m_path,
                  write, refreshBackup] {
        *result = writeSnapshot(path, serialize, refreshBackup);
        // Posted to this object: if it is gone by then, Qt drops the call.
        QMetaObject::invokeMethod(
            this, [this, write] { finished(write); }, Qt::QueuedConnection);
    });
}

void SnapshotFileWriter::finished(quint64 write) {
    if (!m_running || write != m_started) return;  // flushBlocking settled it already
    Batch batch = std::move(*m_running);
    m_running.reset();
    if (!*batch.error) m_refreshBackup = true;
    if (m_waiting) {
        Batch next = std::move(*m_waiting);
        m_waiting.reset();
        next.refreshBackup = m_refreshBackup;
        start(std::move(next));
    }
    batch.done->finish();
}

}  // namespace korvina::core
