#include "app/stock/stock_numbers.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace korvina::stock {

std::optional<double> parseDecimalText(const QString& text) {
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString invalidNumberMessage(const QString& label, const QString& text) {
    return QStringLiteral("Nieprawidłowa wartość w polu „") + label + QStringLiteral("”: ") +
           text.trimmed();
}

QString formatFixed(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    // A tiny negative rounds to "-0.0", which no one wrote.
    if (text.startsWith(QLatin1Char('-')) && QString(text).remove(QLatin1Char('-')).toDouble() == 0)
        text.remove(0, 1);
    return text;
}

QString formatShortestDecimal(double value) {
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (text == QStringLiteral("-0")) text = QStringLiteral("0");
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

}  // namespace korvina::stock
