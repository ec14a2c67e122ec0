#include "app/core/atomic_write.h"

#include "app/platform/app_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace korvina::core {
namespace {

[[noreturn]] void fail(const QString& path, const char* step) {
    throw AppError(
        QStringLiteral("Nie udało się zapisać pliku."),
        QStringLiteral("%1 %2: %3")
            .arg(QString::fromUtf8(step), path, QString::fromUtf8(std::strerror(errno))));
}

void writeAll(const QByteArray& encodedPath, const QString& path, const QByteArray& bytes) {
    const int fd = ::open(encodedPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail(path, "open");
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            fail(path, "write");
        }
        data += n;
        left -= n;
    }
    if (::fsync(fd) != 0) {
        ::close(fd);
        fail(path, "fsync");
    }
    if (::close(fd) != 0) fail(path, "close");
}

void syncDirectory(const QString& dir) {
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        errno = EACCES;
        fail(path, "mkdir");
    }
    const QString tmp = path + QStringLiteral(".tmp");
    const QByteArray tmpName = QFile::encodeName(tmp);
    // A failed write leaves neither a half file nor its temporary behind.
    try {
        writeAll(tmpName, tmp, bytes);
    } catch (...) {
        ::unlink(tmpName.constData());
        throw;
    }
    if (::rename(tmpName.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(tmpName.constData());
        errno = error;
        fail(path, "rename");
    }
    syncDirectory(info.absolutePath());
}

void writeFileAtomicallyKeepingBackup(const QString& path, const QByteArray& bytes) {
    if (QFileInfo::exists(path)) {
        const QString bak = path + QStringLiteral(".bak");
        // A hard link is cheap and leaves the current file untouched until the rename.
        ::unlink(QFile::encodeName(bak).constData());
        if (::link(QFile::encodeName(path).constData(), QFile::encodeName(bak).constData()) != 0) {
            QFile::copy(path, bak);
        }
    }
    writeFileAtomically(path, bytes);
}

}  // namespace korvina::core
