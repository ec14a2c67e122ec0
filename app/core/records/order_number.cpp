#include "app/core/records/order_number.h"

#include <QRegularExpression>

namespace korvina::core {

std::int64_t orderNumberSequence(const QString& number, int year) {
    const QRegularExpression pattern(QStringLiteral("^ZL/") + QString::number(year) +
                                     QStringLiteral("/([0-9]+)$"));
    const auto match = pattern.match(number);
    if (!match.hasMatch()) return 0;
    bool ok = false;
    const qlonglong value = match.captured(1).toLongLong(&ok);
    return ok ? value : 0;
}

QString orderNumberYearPattern(int year) {
    return QStringLiteral("ZL/") + QString::number(year) + QStringLiteral("/%");
}

std::pair<QString, QString> orderNumberLikeFilter(const QString& pattern) {
    return {QStringLiteral("order_number"), QStringLiteral("like.") + pattern};
}

QUrlQuery orderNumbersLikeQuery(QUrlQuery query, const QString& pattern) {
    const auto [column, value] = orderNumberLikeFilter(pattern);
    // "%" must reach the server as %25, not be taken as the start of an escape.
    query.addQueryItem(column, QString(value).replace(QLatin1Char('%'), QStringLiteral("%25")));
    return query;
}

}  // namespace korvina::core
