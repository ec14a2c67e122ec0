#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina {

// Open and save dialogs. Nothing is returned when the user cancels.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // `extensions` without dots ("json", "csv"); empty means any file.
    virtual QCoro::Task<std::optional<QString>> pickFileToOpen(QString title,
                                                               QStringList extensions) = 0;
    virtual QCoro::Task<std::optional<QString>> pickFileToSave(QString title, QString suggestedName,
                                                               QStringList extensions) = 0;
};

}  // namespace korvina
