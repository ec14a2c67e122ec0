#include "app/invoices/invoice_formats.h"

#include "app/base/json.h"
#include "app/platform/app_error.h"

namespace korvina::invoices {

namespace {

QString withoutWhitespace(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        if (!ch.isSpace()) out.append(ch);
    }
    return out;
}

QString withoutCountryPrefix(const QString& text) {
    return text.startsWith(QLatin1String("PL"), Qt::CaseInsensitive) ? text.mid(2) : text;
}

}  // namespace

QString formatMoneyMinor(std::int64_t amountMinor, const QString& currency) {
    // Unsigned, so the most negative amount has a magnitude too.
    const bool negative = amountMinor < 0;
    const std::uint64_t magnitude = negative
                                        ? std::uint64_t{0} - static_cast<std::uint64_t>(amountMinor)
                                        : static_cast<std::uint64_t>(amountMinor);
    QString text;
    if (negative) text.append(QLatin1Char('-'));
    text.append(QString::number(magnitude / 100))
        .append(QLatin1Char(','))
        .append(QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0')))
        .append(QLatin1Char(' '))
        .append(currency == QLatin1String("PLN") ? QStringLiteral("zł") : currency);
    return text;
}

std::optional<QDate> calendarDateOf(const QString& text) {
    if (text.size() == 10) {
        const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (day.isValid()) return day;
        return std::nullopt;
    }
    const std::optional<QDateTime> moment = base::parseIsoDateTime(text);
    if (!moment) return std::nullopt;
    return moment->toLocalTime().date();
}

QString formatDatePl(const QString& isoText) {
    const std::optional<QDate> day = calendarDateOf(isoText);
    if (!day)
        throw AppError(QStringLiteral("Sprawdź daty dokumentu."),
                       QStringLiteral("not an ISO-8601 date: ") + isoText);
    return day->toString(QStringLiteral("dd.MM.yyyy"));
}

QString formatIsoDate(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString isoDateOf(const QDateTime& moment) {
    return moment.toString(Qt::ISODate).left(10);
}

bool isValidPolishAccountNumber(const QString& text) {
    const QString digits = withoutCountryPrefix(withoutWhitespace(text).toUpper());
    if (digits.size() != 26) return false;
    for (const QChar ch : digits) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    }
    const QString rearranged = digits.mid(2) + QStringLiteral("2521") + digits.left(2);
    int remainder = 0;
    for (const QChar ch : rearranged) remainder = (remainder * 10 + ch.digitValue()) % 97;
    return remainder == 1;
}

bool isSameBankAccount(const QString& a, const QString& b) {
    return withoutCountryPrefix(withoutWhitespace(a)) == withoutCountryPrefix(withoutWhitespace(b));
}

}  // namespace korvina::invoices
