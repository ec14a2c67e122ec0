#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>

namespace korvina::base::detail {
struct ChainLink;
}

namespace korvina::invoices {

// An exclusive lock on a whole file, held between processes through flock(): QLockFile only
// keeps out those that use QLockFile too, and the registry's lock files are never deleted.
// Released when the object goes (or release() is called), from any thread.
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Opens `path` for appending (creating it and its folders when missing) and waits, without
    // a limit, until the lock is ours. Blocks: call it off the GUI thread. Throws AppError.
    [[nodiscard]] static FileLock acquire(const QString& path);

    [[nodiscard]] bool held() const { return m_fd >= 0; }
    void release();

private:
    explicit FileLock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

// Runs `work` on the invoice files' worker thread pool and completes on the calling (event
// loop) thread with its failure, if any. `work` must touch only what it captured.
[[nodiscard]] QCoro::Task<void> runOffThread(std::function<void()> work);

// One program-wide queue per file path: callers of take() on the same path get their turns
// in the order they asked, whatever became of the turn before.
class PathTurns {
public:
    struct Turn {
        std::shared_ptr<base::detail::ChainLink> previous;
        std::shared_ptr<base::detail::ChainLink> mine;
    };

    [[nodiscard]] Turn take(const QString& path);
    // Completes the turn and forgets the path when nobody queued behind it.
    void finish(const QString& path, const Turn& turn);

private:
    std::map<QString, std::shared_ptr<base::detail::ChainLink>> m_current;
};

// Runs `body` in its turn of `turns` for `path`, holding the file lock `lockPath` (taken off
// the GUI thread) while it runs. The lock is released and the turn completed also when
// `body` fails, whose failure is then passed on.
[[nodiscard]] QCoro::Task<void> runLockedInTurn(PathTurns& turns, QString path, QString lockPath,
                                                std::function<QCoro::Task<void>()> body);

// The program's tables of turns: registry writes, and (apart from them) invoice actions.
[[nodiscard]] PathTurns& registryWriteTurns();
[[nodiscard]] PathTurns& invoiceActionTurns();

// Appends `bytes` to the file with O_APPEND and syncs it; throws AppError. Blocking.
void appendToFile(const QString& path, const QByteArray& bytes);

}  // namespace korvina::invoices
