#include "app/core/snapshot_file_writer.h"

#include "app/core/atomic_write.h"
#include "app/core/serial_task.h"
#include "app/platform/diagnostic_log.h"

#include <QMetaObject>

namespace korvina::core {

namespace {

QCoro::Task<void> awaitBatch(std::shared_ptr<detail::ChainLink> done,
                             std::shared_ptr<std::optional<AppError>> error) {
    co_await detail::ChainLink::Awaiter{done.get()};
    if (*error) throw AppError(**error);
}

const QString kWriteFailed = QStringLiteral("Nie udało się zapisać pliku.");

}  // namespace

SnapshotFileWriter::SnapshotFileWriter(QString path, QObject* parent)
    : QObject(parent), m_path(std::move(path)) {
    m_pool.setMaxThreadCount(1);
}

SnapshotFileWriter::~SnapshotFileWriter() {
    m_pool.waitForDone();
}

void SnapshotFileWriter::flushBlocking() {
    m_pool.waitForDone();
    if (!m_waiting) return;
    Serializer serialize = std::move(m_waiting->serialize);
    m_waiting.reset();
    try {
        writeFileAtomicallyKeepingBackup(m_path, serialize());
    } catch (...) {
        logDiagnosticError(QStringLiteral("Data file write error: "), std::current_exception());
    }
}

QCoro::Task<void> SnapshotFileWriter::write(Serializer serialize) {
    if (m_waiting) {
        // The waiting write has not started: this newer snapshot takes its place, and the
        // callers already waiting on it get this one, which holds their changes too.
        m_waiting->serialize = std::move(serialize);
        return awaitBatch(m_waiting->done, m_waiting->error);
    }
    Batch batch{std::move(serialize), std::make_shared<detail::ChainLink>(),
                std::make_shared<std::optional<AppError>>()};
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
    m_running = std::move(batch);
    m_pool.start([this, serialize = std::move(serialize), path = m_path] {
        std::optional<AppError> error;
        try {
            writeFileAtomicallyKeepingBackup(path, serialize());
        } catch (const AppError& e) {
            error = e;
        } catch (const std::exception& e) {
            error = AppError(kWriteFailed, QString::fromUtf8(e.what()));
        } catch (...) {
            error = AppError(kWriteFailed);
        }
        // Posted to this object: if it is gone by then, Qt drops the call.
        QMetaObject::invokeMethod(
            this, [this, error = std::move(error)]() mutable { finished(std::move(error)); },
            Qt::QueuedConnection);
    });
}

void SnapshotFileWriter::finished(std::optional<AppError> error) {
    Batch batch = std::move(*m_running);
    m_running.reset();
    if (m_waiting) {
        Batch next = std::move(*m_waiting);
        m_waiting.reset();
        start(std::move(next));
    }
    *batch.error = std::move(error);
    batch.done->finish();
}

}  // namespace korvina::core
