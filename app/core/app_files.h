#pragma once

#include <QByteArray>
#include <QString>

namespace korvina {
class StandardDirectories;
}

namespace korvina::core {

// True for a plain file name: not empty, not "." or "..", no "/", "\\", ".." or NUL in it.
[[nodiscard]] bool isPlainFileName(const QString& name);

// Writes `bytes` atomically (writeFileAtomically) to the file `name` directly inside
// `folder`, overwriting it, and returns its path. A name that is not plain (isPlainFileName)
// throws AppError "Nieprawidłowa nazwa pliku." and writes nothing, so a name from outside
// can never reach another folder.
QString writeBytesToFolder(const QString& folder, const QString& name, const QByteArray& bytes);

// writeBytesToFolder into appPrivateDirectory. Throws AppError "Nie udało się otworzyć
// prywatnego katalogu aplikacji." when that folder cannot be opened; a write failure passes on.
QString writeBytesToAppDirectory(const StandardDirectories& directories, const QString& name,
                                 const QByteArray& bytes);

}  // namespace korvina::core
