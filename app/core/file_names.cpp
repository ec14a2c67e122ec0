#include "app/core/file_names.h"

#include "app/platform/app_error.h"
#include "app/platform/standard_directories.h"

#include <QDir>

namespace korvina::core {

QString sanitizeFileName(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Walk code points so that a letter outside the basic plane is one underscore, not two.
    for (const char32_t c : text.toUcs4()) {
        const bool keep = QChar::isLetterOrNumber(c) || c == U'_' || c == U'-';
        if (keep)
            out.append(QString::fromUcs4(&c, 1));
        else
            out.append(QChar(u'_'));
    }
    return out;
}

QString appPrivateDirectory(const StandardDirectories& directories) {
    const QString documents = directories.documents();
    const QString path =
        documents.isEmpty() ? QString() : QDir(documents).filePath(QStringLiteral("Korvina"));
    if (path.isEmpty() || !QDir().mkpath(path))
        throw AppError(QStringLiteral("Nie udało się otworzyć prywatnego katalogu aplikacji."),
                       QStringLiteral("private directory: ") + path);
    return path;
}

}  // namespace korvina::core
