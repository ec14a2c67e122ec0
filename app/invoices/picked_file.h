#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina {
class FileDialogs;
}

namespace korvina::invoices {

// A file the user chose.
struct PickedFile {
    QString name;
    QString path;
    qint64 size = 0;
    QByteArray bytes{};  // only when asked for
};

// The platform's chooser for one file of the given extensions (without dots); none when the
// user cancels. With `readBytes` the file is read too; a file that cannot be read throws
// AppError "Nie udało się odczytać pliku.".
QCoro::Task<std::optional<PickedFile>> pickFileWithExtensions(FileDialogs& dialogs,
                                                              QStringList extensions,
                                                              QString title = {},
                                                              bool readBytes = false);

}  // namespace korvina::invoices
