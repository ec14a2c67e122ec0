#include "app/invoices/output/invoice_pdf_formats.h"

#include "app/invoices/invoice_formats.h"

#include <algorithm>
#include <charconv>

namespace korvina::invoices {

namespace {

// Whole units and a fraction of `digits` decimals with its trailing zeros dropped, "," between.
QString decimalWithoutTrailingZeros(std::int64_t value, int digits, std::int64_t scale) {
    const bool negative = value < 0;
    const std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                             : static_cast<std::uint64_t>(value);
    QString text = negative ? QStringLiteral("-") : QString();
    text.append(QString::number(magnitude / scale));
    QString fraction = QStringLiteral("%1").arg(magnitude % scale, digits, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    if (!fraction.isEmpty()) text.append(QLatin1Char(',')).append(fraction);
    return text;
}

}  // namespace

QString formatPdfMoney(std::int64_t amountMinor) {
    // The model's money text without a currency: "-1234567,05 ".
    QString plain = formatMoneyMinor(amountMinor, QString()).trimmed();
    const qsizetype comma = plain.indexOf(QLatin1Char(','));
    const qsizetype firstDigit = plain.startsWith(QLatin1Char('-')) ? 1 : 0;
    for (qsizetype at = comma - 3; at > firstDigit; at -= 3) plain.insert(at, QChar(0x00A0));
    return plain;
}

QString formatPdfMoney(std::int64_t amountMinor, const QString& currency) {
    return formatPdfMoney(amountMinor) + QLatin1Char(' ') + currency;
}

QString formatPdfQuantity(std::int64_t thousandths) {
    return decimalWithoutTrailingZeros(thousandths, 3, 1000);
}

QString formatPdfDiscount(std::int64_t basisPoints) {
    return decimalWithoutTrailingZeros(basisPoints, 2, 100) + QLatin1Char('%');
}

QString formatPdfVatRate(const QString& vat) {
    const bool whole = !vat.isEmpty() && std::all_of(vat.begin(), vat.end(), [](QChar ch) {
        return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    });
    return whole ? vat + QLatin1Char('%') : vat;
}

QString formatPdfFxRate(std::int64_t rateMicros) {
    // Fixed notation, so that a tiny rate never turns into "1e-06".
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(rateMicros) / 1000000.0,
                      std::chars_format::fixed);
    QString text = error == std::errc() ? QString::fromLatin1(buffer, end - buffer) : QString();
    if (!text.contains(QLatin1Char('.'))) text.append(QStringLiteral(".0"));
    return text;
}

QString mapText(const json::object& map, std::string_view key) {
    const json::value* v = base::findValue(map, key);
    return v && v->is_string() ? base::toQString(v->get_string()) : QString();
}

}  // namespace korvina::invoices
