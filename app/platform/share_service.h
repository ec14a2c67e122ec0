#pragma once

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace korvina {

// Hands files (or a text) to the user's other programs.
class ShareService {
public:
    virtual ~ShareService() = default;
    virtual QCoro::Task<void> shareFiles(QStringList paths, QString subject) = 0;
    virtual QCoro::Task<void> shareText(QString text, QString subject) = 0;
};

}  // namespace korvina
