/*
 * Builds the reminder for an unpaid invoice and the sms: and mailto: links that carry it. The text
 * is drawn from the document alone, with its open balance printed by the amount formatter. The
 * link builders take any finished text, check the recipient first and return nullopt when it does
 * not fit. Nothing is sent here and no state is kept between calls.
 */
#include "app/invoices/payment_reminders.h"

#include "app/base/json.h"
#include "app/invoices/invoice_settlement.h"
#include "app/platform/app_error.h"

#include <QRegularExpression>

namespace korvina::invoices {

namespace {

// A URI component as encodeURIComponent makes it: UTF-8, every byte but letters, digits and
// -_.!~*'() as %XX, so a blank is %20.
QString component(const QString& text) {
    // An "&" in the text becomes %26, so it cannot start another field of the link. The encoded
    // bytes are plain ASCII, which fromLatin1 takes without loss.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!~*'()"));
}

}  // namespace

QString formatReminderAmount(std::int64_t minor) {
    const bool negative = minor < 0;
    // Unsigned, so the most negative amount still has a magnitude.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(minor) : static_cast<std::uint64_t>(minor);
    // The sign is written apart from the digits, as the whole part alone would lose it: -5 gives
    // magnitude 5 and prints "-0,05".
    return QStringLiteral("%1%2,%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString paymentReminderText(const InvoiceDocument& document) {
    const std::int64_t balance =
        document.state == QLatin1String("issued") ? balanceDueMinor(document) : 0;
    if (document.state != QLatin1String("issued") || document.kind == QLatin1String("proforma") ||
        balance <= 0 || !document.convertedTo.isEmpty())
        throw AppError(QStringLiteral("Przypomnienie dotyczy wystawionej faktury z należnością."));
    const json::value* currency = base::findValue(document.extras, "currency");
    const QString code = currency && currency->is_string() ? base::toQString(currency->as_string())
                                                           : QStringLiteral("PLN");
    const json::value* seller = base::findValue(document.seller, "name");
    const QString sellerName =
        seller && seller->is_string() ? base::toQString(seller->as_string()) : QString();
    // Joined with + rather than arg(), so a "%1" inside a document number stays as typed.
    QString text = QStringLiteral("Dzień dobry, przypominamy o płatności za dokument ") +
                   document.number + QStringLiteral(". Pozostała kwota: ") +
                   formatReminderAmount(balance) + QLatin1Char(' ') + code +
                   QStringLiteral(". Termin płatności: ") + document.dueDate + QLatin1Char('.');
    if (!document.account.isEmpty())
        text += QStringLiteral(" Rachunek: ") + document.account + QLatin1Char('.');
    text +=
        QStringLiteral(" Jeśli przelew został już wykonany, prosimy o pominięcie wiadomości. ") +
        sellerName;
    return text;
}

std::optional<QUrl> reminderSmsLink(const QString& phone, const QString& text) {
    // "+48 (600) 100-200" becomes "+48600100200", 11 digits, and passes. Dots are not removed, so
    // "600.100.200" is refused.
    static const QRegularExpression noise(QStringLiteral("[\\s()-]"));
    static const QRegularExpression number(QStringLiteral("^\\+?\\d{7,15}$"));
    QString cleaned = phone;
    cleaned.remove(noise);
    if (!number.match(cleaned).hasMatch()) return std::nullopt;
    return QUrl(QStringLiteral("sms:") + cleaned + QStringLiteral("?body=") + component(text),
                QUrl::StrictMode);
}

std::optional<QUrl> reminderEmailLink(const QString& address, const QString& number,
                                      const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$"));
    const QString trimmed = address.trimmed();
    if (!shape.match(trimmed).hasMatch()) return std::nullopt;
    // The address is encoded too: its "@" goes out as %40 and a "+" as %2B.
    return QUrl(QStringLiteral("mailto:") + component(trimmed) + QStringLiteral("?subject=") +
                    component(QStringLiteral("Przypomnienie — ") + number) +
                    QStringLiteral("&body=") + component(text),
                QUrl::StrictMode);
}

}  // namespace korvina::invoices
