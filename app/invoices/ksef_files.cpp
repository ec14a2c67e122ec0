#include "app/invoices/ksef_files.h"

#include "app/core/atomic_write.h"
#include "app/platform/app_error.h"

#include <QDir>
#include <QTemporaryDir>

#include <stdexcept>

namespace korvina::invoices {

QString ksefUpoFileName(const QString& documentId) {
    QString name = documentId;
    for (QChar& c : name) {
        const char16_t u = c.unicode();
        const bool kept =
            (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-';
        if (!kept) c = QLatin1Char('_');
    }
    return QStringLiteral("upo-test-") + name + QStringLiteral(".xml");
}

QString writePrivateTempFile(const QString& tempRoot, const QString& fileName,
                             const QByteArray& bytes) {
    // Not a refusal: the panel shows its general message for a missing temporary folder.
    const std::runtime_error failed("no private temporary folder");
    if (tempRoot.isEmpty() || fileName.isEmpty() || fileName.contains(QLatin1Char('/')) ||
        fileName.startsWith(QLatin1Char('.')))
        throw failed;
    // mkdtemp: a fresh folder of mode 0700 that did not exist before.
    QTemporaryDir folder(QDir(tempRoot).filePath(QStringLiteral("korvina-ksef-XXXXXX")));
    if (!folder.isValid()) throw failed;
    // The share sheet reads the file after this returns; the system clears its temporary folder.
    folder.setAutoRemove(false);
    const QString target = folder.filePath(fileName);
    core::writeFileAtomically(target, bytes);
    return target;
}

}  // namespace korvina::invoices
