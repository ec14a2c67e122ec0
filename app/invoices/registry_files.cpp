#include "app/invoices/registry_files.h"

#include "app/base/serial_task.h"
#include "app/platform/app_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>

namespace korvina::invoices {

namespace {

[[noreturn]] void fail(const QString& path, const char* step) {
    throw AppError(
        QStringLiteral("Nie udało się zapisać pliku."),
        QStringLiteral("%1 %2: %3")
            .arg(QString::fromUtf8(step), path, QString::fromUtf8(std::strerror(errno))));
}

QThreadPool& filePool() {
    // Of its own: a thread waiting for another program's lock must not hold up the global pool.
    static QThreadPool pool;
    return pool;
}

}  // namespace

FileLock::~FileLock() {
    release();
}

FileLock::FileLock(FileLock&& other) noexcept : m_fd(other.m_fd) {
    other.m_fd = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

FileLock FileLock::acquire(const QString& path) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        errno = EACCES;
        fail(path, "mkdir");
    }
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) fail(path, "open");
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        const int saved = errno;
        ::close(fd);
        errno = saved;
        fail(path, "flock");
    }
    return FileLock(fd);
}

void FileLock::release() {
    // Closing the descriptor drops the lock.
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

QCoro::Task<void> runOffThread(std::function<void()> work) {
    auto error = std::make_shared<std::exception_ptr>();
    QFuture<void> future = QtConcurrent::run(&filePool(), [work = std::move(work), error] {
        try {
            work();
        } catch (...) {
            *error = std::current_exception();
        }
    });
    co_await future;
    if (*error) std::rethrow_exception(*error);
}

PathTurns::Turn PathTurns::take(const QString& path) {
    auto& slot = m_current[path];
    Turn turn{slot, std::make_shared<base::detail::ChainLink>()};
    slot = turn.mine;
    return turn;
}

void PathTurns::finish(const QString& path, const Turn& turn) {
    const auto it = m_current.find(path);
    if (it != m_current.end() && it->second == turn.mine) m_current.erase(it);
    turn.mine->finish();
}

QCoro::Task<void> runLockedInTurn(PathTurns& turns, QString path, QString lockPath,
                                  std::function<QCoro::Task<void>()> body) {
    const PathTurns::Turn turn = turns.take(path);
    if (turn.previous) co_await base::detail::ChainLink::Awaiter{turn.previous.get()};
    std::exception_ptr error;
    try {
        auto lock = std::make_shared<FileLock>();
        QCoro::Task<void> locking =
            runOffThread([lock, lockPath] { *lock = FileLock::acquire(lockPath); });
        co_await std::move(locking);
        try {
            QCoro::Task<void> running = body();
            co_await std::move(running);
        } catch (...) {
            error = std::current_exception();
        }
        lock->release();
    } catch (...) {
        error = std::current_exception();
    }
    turns.finish(path, turn);
    if (error) std::rethrow_exception(error);
}

PathTurns& registryWriteTurns() {
    static PathTurns turns;
    return turns;
}

PathTurns& invoiceActionTurns() {
    static PathTurns turns;
    return turns;
}

void appendToFile(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        errno = EACCES;
        fail(path, "mkdir");
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) fail(path, "open");
    if (file.write(bytes) != bytes.size() || !file.flush()) fail(path, "write");
    if (::fsync(file.handle()) != 0) fail(path, "fsync");
}

}  // namespace korvina::invoices
