#include "app/invoices/output/fa3_issue_check.h"

#include "app/invoices/invoice_formats.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>

namespace korvina::invoices {

namespace {

const QStringList kCurrencies{"PLN", "EUR", "USD", "GBP", "CHF", "CZK"};
const QStringList kVatRates{"23", "8", "5", "0", "zw", "np"};
const QStringList kDomesticRates{"23", "8", "5"};

constexpr std::int64_t kMaxQuantity = 1000000000;
constexpr std::int64_t kMaxPrice = 1000000000;
constexpr std::int64_t kMaxRateMicros = 99999999999;
constexpr qsizetype kMaxRecipientText = 512;

// A text under `key`; absent or not text reads as "".
QString textOf(const json::object& map, std::string_view key) {
    const json::value* v = base::findValue(map, key);
    return v && v->is_string() ? base::toQString(v->get_string()) : QString();
}

bool isFilled(const QString& text) {
    return !text.trimmed().isEmpty();
}

bool isForeignCurrencyCase(const InvoiceDocument& d) {
    const bool plainInvoice =
        d.kind == QLatin1String("invoice") ||
        (d.kind == QLatin1String("correction") && originalKindOf(d) == QLatin1String("invoice"));
    if (!plainInvoice || !d.orderId.isEmpty() || !d.proformaId.isEmpty()) return false;
    if (const json::value* orders = base::findValue(d.extras, "orders")) {
        if (!orders->is_array() || !orders->get_array().empty()) return false;
    }
    if (const json::value* mpp = base::findValue(d.extras, "mpp");
        mpp && mpp->is_bool() && mpp->get_bool())
        return false;
    for (const InvoiceLine& line : d.lines) {
        if (!kDomesticRates.contains(line.vat)) return false;
    }
    return true;
}

bool hasConfirmedRate(const InvoiceDocument& d) {
    const std::int64_t rate = fxRateMicrosOf(d);
    if (rate < 1 || rate > kMaxRateMicros) return false;
    const json::value* confirmed = base::findValue(d.extras, "fxConfirmed");
    if (!confirmed || !confirmed->is_bool() || !confirmed->get_bool()) return false;
    if (textOf(d.extras, "fxTable").isEmpty()) return false;
    const QString basis = textOf(d.extras, "fxBasisDate");
    const QString fxDate = textOf(d.extras, "fxDate");
    if (!isIsoCalendarDate(basis) || !isIsoCalendarDate(fxDate) || !(fxDate < basis)) return false;
    if (d.kind == QLatin1String("correction")) return true;
    const QString earlier = d.issueDate < d.saleDate ? d.issueDate : d.saleDate;
    return basis == earlier;
}

bool hasValidRecipient(const InvoiceDocument& d) {
    const QString name = textOf(d.extras, "recipientName");
    const QString address = textOf(d.extras, "recipientAddress");
    if (name.size() > kMaxRecipientText || address.size() > kMaxRecipientText) return false;
    return name.isEmpty() == address.isEmpty();
}

bool hasValidTaxNumbers(const InvoiceDocument& d) {
    for (const json::object* party : {&d.seller, &d.buyer}) {
        const QString nip = textOf(*party, "nip");
        if (!nip.isEmpty() && !isValidPolishNip(nip)) return false;
    }
    return true;
}

bool hasFilledParties(const InvoiceDocument& d) {
    return isFilled(textOf(d.seller, "name")) && isFilled(textOf(d.seller, "address")) &&
           isFilled(textOf(d.seller, "nip")) && isFilled(textOf(d.buyer, "name")) &&
           isFilled(textOf(d.buyer, "address"));
}

bool hasValidLines(const InvoiceDocument& d) {
    if (d.lines.isEmpty()) return false;
    for (const InvoiceLine& line : d.lines) {
        if (!passesLineCheck(line, d.kind)) return false;
    }
    return true;
}

bool needsExemption(const InvoiceDocument& d) {
    for (const InvoiceLine& line : d.lines) {
        if (line.vat == QLatin1String("zw")) return !isFilled(d.exemption);
    }
    return false;
}

bool dueBeforeIssue(const InvoiceDocument& d) {
    const std::optional<QDate> issue = calendarDateOf(d.issueDate);
    const std::optional<QDate> due = calendarDateOf(d.dueDate);
    return issue && due && *due < *issue;
}

}  // namespace

bool isIsoCalendarDate(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!pattern.match(text).hasMatch()) return false;
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return day.isValid() && day.toString(QStringLiteral("yyyy-MM-dd")) == text;
}

bool passesLineCheck(const InvoiceLine& line, const QString& kind) {
    const bool negativeAllowed = kind == QLatin1String("correction") ||
                                 kind == QLatin1String("advance") || kind == QLatin1String("final");
    return isFilled(line.name) && isFilled(line.unit) && line.quantity > 0 &&
           line.quantity <= kMaxQuantity && line.price >= -kMaxPrice && line.price <= kMaxPrice &&
           (line.price >= 0 || negativeAllowed) && line.discountBps >= 0 &&
           line.discountBps <= 10000 &&
           (line.priceMode == QLatin1String("net") || line.priceMode == QLatin1String("gross")) &&
           kVatRates.contains(line.vat);
}

std::optional<QString> invoiceIssueProblem(const InvoiceDocument& d) {
    const QString currency = invoiceCurrencyOf(d);
    if (!kCurrencies.contains(currency)) return QStringLiteral("Nieobsługiwana waluta.");
    if (currency != QLatin1String("PLN")) {
        if (!isForeignCurrencyCase(d))
            return QStringLiteral(
                "Waluta obca jest dostępna dla zwykłej krajowej faktury VAT i jej korekt, bez "
                "zleceń, zaliczek, MPP i procedur szczególnych.");
        if (!hasConfirmedRate(d))
            return QStringLiteral(
                "Pobierz aktualny kurs NBP dla dat dokumentu i potwierdź jego sprawdzenie.");
    }
    if (const json::value* mpp = base::findValue(d.extras, "mpp"); mpp && !mpp->is_bool())
        return QStringLiteral("Sprawdź oznaczenie MPP.");
    if (!hasValidRecipient(d))
        return QStringLiteral("Uzupełnij nazwę i adres odbiorcy albo pozostaw oba pola puste.");
    if (!hasValidTaxNumbers(d)) return QStringLiteral("Sprawdź polski NIP sprzedawcy i nabywcy.");
    if (!hasFilledParties(d))
        return QStringLiteral(
            "Uzupełnij nazwę, adres i NIP sprzedawcy oraz nazwę i adres nabywcy.");
    if (!hasValidLines(d)) return QStringLiteral("Sprawdź nazwy, ilości, ceny i VAT pozycji.");
    if (needsExemption(d)) return QStringLiteral("Podaj podstawę zwolnienia z VAT.");
    if (dueBeforeIssue(d))
        return QStringLiteral("Termin płatności nie może poprzedzać daty wystawienia.");
    if (!isIsoCalendarDate(d.issueDate) || !isIsoCalendarDate(d.saleDate) ||
        !isIsoCalendarDate(d.dueDate))
        return QStringLiteral("Sprawdź daty dokumentu.");
    if ((d.kind == QLatin1String("advance") || d.kind == QLatin1String("final")) &&
        contractIdOf(d).isEmpty())
        return QStringLiteral("Wybierz proformę stanowiącą podstawę rozliczenia.");
    return std::nullopt;
}

}  // namespace korvina::invoices
