#pragma once

#include <QByteArray>
#include <QString>

namespace korvina::core {

// Writes `bytes` to `path` so that a crash leaves either the old file or the new one:
// the whole content goes to "<path>.tmp", is flushed and fsynced, then renamed over `path`
// (POSIX rename replaces atomically). Creates missing parent folders. Throws AppError.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

// Like writeFileAtomically, but first keeps the current file (if any) as "<path>.bak".
void writeFileAtomicallyKeepingBackup(const QString& path, const QByteArray& bytes);

}  // namespace korvina::core
