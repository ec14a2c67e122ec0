/*
 * Asks the user for one file through the given dialogs and returns its name, path and size, with
 * the content when wanted; a cancelled choice ends before the file is looked at.
 */
#include "app/invoices/picked_file.h"

#include "app/platform/app_error.h"
#include "app/platform/file_dialogs.h"

#include <QFile>
#include <QFileInfo>

namespace korvina::invoices {

QCoro::Task<std::optional<PickedFile>> pickFileWithExtensions(FileDialogs& dialogs,
                                                              QStringList extensions, QString title,
                                                              bool readBytes) {
    QCoro::Task<std::optional<QString>> picking = dialogs.pickFileToOpen(
        title.isEmpty() ? QStringLiteral("Wybierz plik") : title, std::move(extensions));
    const std::optional<QString> path = co_await std::move(picking);
    if (!path) co_return std::nullopt;
    const QFileInfo info(*path);
    PickedFile picked{.name = info.fileName(), .path = *path, .size = info.size()};
    if (readBytes) {
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("Nie udało się odczytać pliku."),
                           QStringLiteral("pick file: ") + file.errorString());
        picked.bytes = file.readAll();
        // Replaces the size QFileInfo reported earlier, so size and bytes agree even if the file
        // changed in between.
        picked.size = picked.bytes.size();
    }
    co_return picked;
}

}  // namespace korvina::invoices
