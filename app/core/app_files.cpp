#include "app/core/app_files.h"

#include "app/core/atomic_write.h"
#include "app/core/file_names.h"
#include "app/platform/app_error.h"

#include <QDir>

namespace korvina::core {

bool isPlainFileName(const QString& name) {
    if (name.isEmpty() || name == QStringLiteral(".")) return false;
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QStringLiteral("..")) &&
           !name.contains(QChar(u'\0'));
}

namespace {

void requirePlainFileName(const QString& name) {
    if (!isPlainFileName(name))
        throw AppError(QStringLiteral("Nieprawidłowa nazwa pliku."),
                       QStringLiteral("refused file name: ") + name);
}

}  // namespace

QString writeBytesToFolder(const QString& folder, const QString& name, const QByteArray& bytes) {
    requirePlainFileName(name);
    const QString path = QDir(folder).filePath(name);
    writeFileAtomically(path, bytes);
    return path;
}

QString writeBytesToAppDirectory(const StandardDirectories& directories, const QString& name,
                                 const QByteArray& bytes) {
    requirePlainFileName(name);
    return writeBytesToFolder(appPrivateDirectory(directories), name, bytes);
}

}  // namespace korvina::core
