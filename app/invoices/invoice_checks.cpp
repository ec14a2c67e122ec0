#include "app/invoices/invoice_checks.h"

#include "app/invoices/invoice_formats.h"
#include "app/platform/app_error.h"

#include <QDate>
#include <QStringList>

#include <cstdlib>

namespace korvina::invoices {

namespace {

[[noreturn]] void refuse(const char* message) {
    throw AppError(QString::fromUtf8(message));
}

// A text of a map; a missing key or a value that is not text counts as empty.
QString textOf(const json::object& map, std::string_view key) {
    const json::value* v = base::findValue(map, key);
    return v && v->is_string() ? base::toQString(v->as_string()) : QString();
}

bool isTrue(const json::object& map, std::string_view key) {
    const json::value* v = base::findValue(map, key);
    return v && v->is_bool() && v->as_bool();
}

bool hasOrders(const json::object& extras) {
    const json::value* v = base::findValue(extras, "orders");
    if (!v) return false;
    return !v->is_array() || !v->as_array().empty();
}

bool isAcceptedVat(const QString& vat) {
    static const QStringList rates{QStringLiteral("23"), QStringLiteral("8"),
                                   QStringLiteral("5"),  QStringLiteral("0"),
                                   QStringLiteral("zw"), QStringLiteral("np")};
    return rates.contains(vat);
}

bool allowsNegativePrice(const QString& kind) {
    return kind == QLatin1String("correction") || kind == QLatin1String("advance") ||
           kind == QLatin1String("final");
}

bool isValidLine(const InvoiceLine& line, const QString& kind) {
    return !line.name.trimmed().isEmpty() && line.quantity > 0 && line.quantity <= 1000000000 &&
           std::llabs(line.price) <= 1000000000 && !line.unit.trimmed().isEmpty() &&
           line.discountBps >= 0 && line.discountBps <= 10000 &&
           (line.priceMode == QLatin1String("net") || line.priceMode == QLatin1String("gross")) &&
           (line.price >= 0 || allowsNegativePrice(kind)) && isAcceptedVat(line.vat);
}

void checkForeignCurrency(const InvoiceDocument& d) {
    const json::object& x = d.extras;
    const bool plainInvoice =
        d.kind == QLatin1String("invoice") ||
        (d.kind == QLatin1String("correction") && originalKindOf(d) == QLatin1String("invoice"));
    bool domesticRates = true;
    for (const auto& line : d.lines) {
        if (line.vat != QLatin1String("23") && line.vat != QLatin1String("8") &&
            line.vat != QLatin1String("5"))
            domesticRates = false;
    }
    if (!plainInvoice || !d.orderId.isEmpty() || !d.proformaId.isEmpty() || hasOrders(x) ||
        isTrue(x, "mpp") || !domesticRates) {
        refuse(
            "Waluta obca jest dostępna dla zwykłej krajowej faktury VAT i jej korekt, bez "
            "zleceń, zaliczek, MPP i procedur szczególnych.");
    }
    const std::int64_t rate = fxRateMicrosOf(d);
    const QString basis = textOf(x, "fxBasisDate");
    const QString fxDate = textOf(x, "fxDate");
    const QString earlier = d.issueDate < d.saleDate ? d.issueDate : d.saleDate;
    const bool confirmed = rate >= 1 && rate <= 99999999999LL && isTrue(x, "fxConfirmed") &&
                           !textOf(x, "fxTable").isEmpty() && isCanonicalDate(basis) &&
                           isCanonicalDate(fxDate) && fxDate < basis &&
                           (d.kind == QLatin1String("correction") || basis == earlier);
    if (!confirmed)
        refuse("Pobierz aktualny kurs NBP dla dat dokumentu i potwierdź jego sprawdzenie.");
}

}  // namespace

bool isCanonicalDate(const QString& text) {
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return day.isValid() && day.toString(QStringLiteral("yyyy-MM-dd")) == text;
}

void validateInvoiceDocument(const InvoiceDocument& d) {
    static const QStringList currencies{QStringLiteral("PLN"), QStringLiteral("EUR"),
                                        QStringLiteral("USD"), QStringLiteral("GBP"),
                                        QStringLiteral("CHF"), QStringLiteral("CZK")};
    const QString currency = invoiceCurrencyOf(d);
    if (!currencies.contains(currency)) refuse("Nieobsługiwana waluta.");
    if (currency != QLatin1String("PLN")) checkForeignCurrency(d);

    if (const json::value* mpp = base::findValue(d.extras, "mpp"); mpp && !mpp->is_bool())
        refuse("Sprawdź oznaczenie MPP.");

    const QString recipientName = textOf(d.extras, "recipientName");
    const QString recipientAddress = textOf(d.extras, "recipientAddress");
    if (recipientName.size() > 512 || recipientAddress.size() > 512 ||
        recipientName.isEmpty() != recipientAddress.isEmpty())
        refuse("Uzupełnij nazwę i adres odbiorcy albo pozostaw oba pola puste.");

    for (const json::object* party : {&d.seller, &d.buyer}) {
        const QString nip = textOf(*party, "nip");
        if (!nip.isEmpty() && !isValidPolishNip(nip))
            refuse("Sprawdź polski NIP sprzedawcy i nabywcy.");
    }

    const auto blank = [](const json::object& map, std::string_view key) {
        return textOf(map, key).trimmed().isEmpty();
    };
    if (blank(d.seller, "name") || blank(d.seller, "address") || blank(d.seller, "nip") ||
        blank(d.buyer, "name") || blank(d.buyer, "address"))
        refuse("Uzupełnij nazwę, adres i NIP sprzedawcy oraz nazwę i adres nabywcy.");

    bool linesOk = !d.lines.isEmpty();
    bool exempt = false;
    for (const auto& line : d.lines) {
        linesOk = linesOk && isValidLine(line, d.kind);
        exempt = exempt || line.vat == QLatin1String("zw");
    }
    if (!linesOk) refuse("Sprawdź nazwy, ilości, ceny i VAT pozycji.");
    if (exempt && d.exemption.trimmed().isEmpty()) refuse("Podaj podstawę zwolnienia z VAT.");

    // A date that cannot be read at all is a date fault, even before the due date compares.
    const std::optional<QDate> issued = calendarDateOf(d.issueDate);
    const std::optional<QDate> due = calendarDateOf(d.dueDate);
    if (!issued || !due) refuse("Sprawdź daty dokumentu.");
    if (*due < *issued) refuse("Termin płatności nie może poprzedzać daty wystawienia.");
    if (!isCanonicalDate(d.issueDate) || !isCanonicalDate(d.saleDate) ||
        !isCanonicalDate(d.dueDate))
        refuse("Sprawdź daty dokumentu.");

    if ((d.kind == QLatin1String("advance") || d.kind == QLatin1String("final")) &&
        contractIdOf(d).isEmpty())
        refuse("Wybierz proformę stanowiącą podstawę rozliczenia.");
}

}  // namespace korvina::invoices
