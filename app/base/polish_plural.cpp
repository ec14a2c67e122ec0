#include "app/base/polish_plural.h"

namespace korvina::base {

QString pluralForm(qint64 n, const QString& one, const QString& few, const QString& many) {
    const qint64 count = n < 0 ? -n : n;
    if (count == 1) return one;
    const qint64 tens = count % 100;
    const qint64 units = count % 10;
    if (units >= 2 && units <= 4 && !(tens >= 12 && tens <= 14)) return few;
    return many;
}

QString countText(qint64 n, const QString& one, const QString& few, const QString& many) {
    return QString::number(n) + QLatin1Char(' ') + pluralForm(n, one, few, many);
}

}  // namespace korvina::base
