#include "app/knowledge/asset_files.h"

#include "app/platform/app_error.h"

#include <QFile>
#include <QRegularExpression>

namespace korvina::knowledge {

bool isSafeAssetId(const QString& id) {
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    return id.size() <= 80 && pattern.match(id).hasMatch();
}

QString assetResourcePath(const QString& assetPath) {
    return QStringLiteral(":/") + assetPath;
}

QByteArray readAsset(const QString& assetPath) {
    QFile file(assetResourcePath(assetPath));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Brak pliku programu: ") + assetPath,
                       QStringLiteral("asset missing: ") + assetPath);
    return file.readAll();
}

QString polishCount(qsizetype n, const QString& one, const QString& few, const QString& many) {
    const qsizetype tens = n % 100;
    const qsizetype units = n % 10;
    const QString& word = n == 1                                                   ? one
                          : (units >= 2 && units <= 4 && (tens < 12 || tens > 14)) ? few
                                                                                   : many;
    return QString::number(n) + QLatin1Char(' ') + word;
}

}  // namespace korvina::knowledge
