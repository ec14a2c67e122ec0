#include "app/invoices/output/transfer_code.h"

#include "app/invoices/invoice_formats.h"
#include "app/invoices/invoice_totals.h"
#include "app/invoices/output/invoice_pdf_formats.h"

namespace korvina::invoices {

namespace {

constexpr std::int64_t kBalanceLimitMinor = 10000000000;

// "|" separates the fields and a line break ends the code in some readers: both become spaces.
QString cleanedField(const QString& text, qsizetype maxCodePoints) {
    QString cleaned = text;
    for (const QChar separator : {QChar('|'), QChar('\r'), QChar('\n')})
        cleaned.replace(separator, QLatin1Char(' '));
    cleaned = cleaned.trimmed();
    // A surrogate pair is one code point.
    qsizetype end = 0;
    for (qsizetype taken = 0; end < cleaned.size() && taken < maxCodePoints; ++taken) {
        const bool pair = cleaned.at(end).isHighSurrogate() && end + 1 < cleaned.size() &&
                          cleaned.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return cleaned.left(end);
}

QString accountDigits(const QString& account) {
    QString compact;
    for (const QChar ch : account) {
        if (!ch.isSpace()) compact.append(ch);
    }
    return compact.startsWith(QLatin1String("PL"), Qt::CaseInsensitive) ? compact.mid(2) : compact;
}

}  // namespace

bool isSplitPayment(const InvoiceDocument& document) {
    const json::value* mpp = base::findValue(document.extras, "mpp");
    return mpp && mpp->is_bool() && mpp->get_bool();
}

std::int64_t invoiceBalanceMinor(const InvoiceDocument& document) {
    std::int64_t balance = documentGrossMinor(document);
    for (const json::value& entry : document.payments) {
        balance =
            subtractMinor(balance, base::requireInt(base::asObject(entry, "payment"), "amount"));
    }
    return balance;
}

std::optional<QString> paymentTransferCode(const InvoiceDocument& document) {
    if (document.state != QLatin1String("issued")) return std::nullopt;
    if (invoiceCurrencyOf(document) != QLatin1String("PLN") || !document.convertedTo.isEmpty())
        return std::nullopt;
    const std::int64_t balance = invoiceBalanceMinor(document);
    if (balance <= 0) return std::nullopt;
    if (document.method != QLatin1String("Przelew")) return std::nullopt;
    if (isSplitPayment(document)) return std::nullopt;
    if (!isValidPolishAccountNumber(document.account)) return std::nullopt;
    if (document.number.isEmpty()) return std::nullopt;
    if (balance >= kBalanceLimitMinor) return std::nullopt;
    const QString nip = mapText(document.seller, "nip");
    if (!isValidPolishNip(nip)) return std::nullopt;
    // The bank reads the payee's NIP as 10 digits; a "PL" or other mark around them would
    // make it another number.
    return core::digitsOnly(nip) + QStringLiteral("|PL|") + accountDigits(document.account) +
           QLatin1Char('|') + QStringLiteral("%1").arg(balance, 6, 10, QLatin1Char('0')) +
           QLatin1Char('|') + cleanedField(mapText(document.seller, "name"), 20) +
           QLatin1Char('|') + cleanedField(document.number, 32) + QStringLiteral("|||");
}

}  // namespace korvina::invoices
