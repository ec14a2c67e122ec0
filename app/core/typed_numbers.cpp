#include "app/core/typed_numbers.h"

#include "app/core/records/record_fields.h"

#include <cmath>

namespace korvina::core {

double readDecimalInput(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

double readMoneyInput(const QString& text) {
    return roundToGrosze(readDecimalInput(text));
}

int readWholeInput(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

QString formatDecimal(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // Settled first, as roundToGrosze does: 1.005 zł shows as the 1.01 it is stored as,
    // not as the 1.00 its binary value would round to.
    const double settled = std::round(value * scale * 10000.0) / 10000.0;
    double rounded = std::round(settled) / scale;
    if (rounded == 0.0) rounded = 0.0;  // drops the sign of -0.0
    return QString::number(rounded, 'f', decimals);
}

std::int64_t toGrosze(double zloty) {
    if (!std::isfinite(zloty)) return 0;
    return static_cast<std::int64_t>(std::llround(roundToGrosze(zloty) * 100.0));
}

double fromGrosze(std::int64_t grosze) {
    return static_cast<double>(grosze) / 100.0;
}

}  // namespace korvina::core
