#include "app/invoices/output/fa3_export_check.h"

#include "app/core/tax_number.h"
#include "app/invoices/invoice_totals.h"
#include "app/invoices/output/fa3_issue_check.h"

#include <optional>

namespace korvina::invoices {

namespace {

// Sums of arbitrary stored amounts must not overflow while they are only being checked.
__extension__ typedef __int128 Wide;

constexpr qsizetype kMaxPartyText = 512;
constexpr qsizetype kMaxNumber = 256;
constexpr qsizetype kMaxLineName = 512;
constexpr qsizetype kMaxLineUnit = 256;
constexpr qsizetype kMaxLines = 200;
constexpr qsizetype kMaxCountedPayments = 100;
constexpr qsizetype kMinAccount = 10;
constexpr qsizetype kMaxAccount = 34;
constexpr qsizetype kMaxNotes = 3500;
constexpr qsizetype kMaxShortText = 256;
constexpr qsizetype kMaxReferences = 100;

const QStringList kExportedRates{"23", "8", "5"};
const QStringList kKnownMethods{"Gotówka", "Karta", "Przelew"};

QString textOf(const json::object& map, std::string_view key, const QString& fallback = {}) {
    const json::value* v = base::findValue(map, key);
    if (!v) return fallback;
    return v->is_string() ? base::toQString(v->get_string()) : QString();
}

std::optional<std::int64_t> wholeAmountOf(const json::object& payment) {
    const json::value* v = base::findValue(payment, "amount");
    if (!v) return std::nullopt;
    if (v->is_int64()) return v->as_int64();
    if (v->is_uint64() && v->as_uint64() <= static_cast<std::uint64_t>(INT64_MAX))
        return static_cast<std::int64_t>(v->as_uint64());
    return std::nullopt;
}

bool isKind(const InvoiceDocument& d, const char* kind) {
    return d.kind == QLatin1String(kind);
}

bool hasSettlementLines(const InvoiceDocument& d) {
    return isKind(d, "advance") || isKind(d, "final");
}

Wide sumOfAllPayments(const InvoiceDocument& d) {
    Wide sum = 0;
    for (const json::value& entry : d.payments) {
        if (!entry.is_object()) continue;
        if (const std::optional<std::int64_t> amount = wholeAmountOf(entry.get_object()))
            sum += *amount;
    }
    return sum;
}

// The contract lines of an advance or final invoice are written too, so they meet the same
// line rules as the document's own lines; none readable counts as wrong data.
bool contractLinesPass(const InvoiceDocument& d, QList<InvoiceLine>& out) {
    try {
        out = fa3ContractLines(d);
    } catch (const base::JsonError&) {
        return false;
    }
    if (out.isEmpty()) return false;
    for (const InvoiceLine& line : out) {
        if (!passesLineCheck(line, d.kind)) return false;
    }
    return true;
}

bool isCountedPaymentWellFormed(const json::object& payment) {
    if (!wholeAmountOf(payment)) return false;
    const json::value* date = base::findValue(payment, "date");
    return date && date->is_string() && isIsoCalendarDate(base::toQString(date->get_string()));
}

std::optional<std::int64_t> grossTotalOf(const InvoiceDocument& d) {
    try {
        return documentGrossMinor(d);
    } catch (const std::exception&) {
        return std::nullopt;  // lines the data rule already refuses
    }
}

}  // namespace

QList<json::object> fa3CountedPayments(const InvoiceDocument& d) {
    QList<json::object> counted;
    if (isKind(d, "correction")) return counted;
    for (const json::value& entry : d.payments) {
        if (!entry.is_object()) continue;
        const json::object& payment = entry.get_object();
        if (textOf(payment, "type") == QLatin1String("offset")) continue;
        if (const std::optional<std::int64_t> amount = wholeAmountOf(payment);
            amount && *amount < 1)
            continue;
        if (const json::value* date = base::findValue(payment, "date");
            date && date->is_string() && base::toQString(date->get_string()) > d.issueDate)
            continue;
        counted.append(payment);
    }
    return counted;
}

QList<InvoiceLine> fa3ContractLines(const InvoiceDocument& d) {
    return hasSettlementLines(d) ? contractLinesOf(d) : QList<InvoiceLine>{};
}

QString fa3TaxNumber(const json::object& party) {
    return core::digitsOnly(textOf(party, "nip"));
}

QString fa3BankAccount(const InvoiceDocument& d) {
    QString account;
    for (const QChar ch : d.account) {
        if (!ch.isSpace()) account.append(ch);
    }
    return account;
}

QString fa3RecipientName(const InvoiceDocument& d) {
    return textOf(d.extras, "recipientName").trimmed();
}

QString fa3RecipientAddress(const InvoiceDocument& d) {
    return textOf(d.extras, "recipientAddress").trimmed();
}

QStringList checkFa3Export(const InvoiceDocument& d) {
    QStringList issues;
    const auto add = [&issues](const QString& message) {
        if (!issues.contains(message)) issues.append(message);
    };
    const QString dataMessage =
        QStringLiteral("Uzupełnij poprawne dane sprzedawcy, nabywcy i pozycji.");

    if (!isKind(d, "correction") && sumOfAllPayments(d) < 0)
        add(QStringLiteral("Zwrot nie może przekraczać otrzymanych wpłat."));
    if (invoiceIssueProblem(d)) add(dataMessage);

    QList<InvoiceLine> contract;
    if (hasSettlementLines(d) && !contractLinesPass(d, contract)) add(dataMessage);
    const QList<InvoiceLine> checkedLines = d.lines + contract;

    if (d.state != QLatin1String("issued") || d.number.trimmed().isEmpty())
        add(QStringLiteral("Dokument musi mieć zatwierdzony numer faktury."));
    if (d.pendingSync) add(QStringLiteral("Najpierw zsynchronizuj dokument."));
    if (!isKind(d, "final") && !isKind(d, "advance") && !isKind(d, "correction") &&
        !isKind(d, "invoice"))
        add(QStringLiteral("Proformy nie są wysyłane do KSeF."));
    for (const InvoiceLine& line : checkedLines) {
        if (!kExportedRates.contains(line.vat))
            add(QStringLiteral("Ten etap obsługuje krajowe stawki VAT 23%, 8% i 5%."));
    }
    if (isKind(d, "correction") && (d.originalId.isEmpty() || d.originalNumber.isEmpty() ||
                                    d.originalIssueDate.isEmpty() || d.reason.trimmed().isEmpty()))
        add(QStringLiteral(
            "Korekta wymaga danych i przyczyny oraz przyjętej w KSeF TEST faktury pierwotnej."));

    const QList<json::object> counted = fa3CountedPayments(d);
    bool allWhole = true;
    bool wellFormed = counted.size() <= kMaxCountedPayments;
    Wide countedSum = 0;
    for (const json::object& payment : counted) {
        const std::optional<std::int64_t> amount = wholeAmountOf(payment);
        allWhole = allWhole && amount.has_value();
        if (amount) countedSum += *amount;
        wellFormed = wellFormed && isCountedPaymentWellFormed(payment);
    }
    if (!wellFormed)
        add(QStringLiteral(
            "Obsługiwane są dodatnie wpłaty do zwykłej faktury, dokonane najpóźniej w dniu "
            "wystawienia; zwroty korekt wymagają rozszerzenia."));
    for (const json::object& payment : counted) {
        if (textOf(payment, "type") == QLatin1String("opening"))
            add(
                QStringLiteral("Wpłata przeniesiona ze zlecenia wymaga potwierdzenia "
                               "rzeczywistej daty zapłaty przed eksportem."));
    }
    if (isKind(d, "advance") && !counted.isEmpty() && allWhole) {
        const std::optional<std::int64_t> gross = grossTotalOf(d);
        if (gross && countedSum > *gross)
            add(QStringLiteral("Suma wpłat przekracza kwotę faktury."));
    }

    for (const json::object* party : {&d.seller, &d.buyer}) {
        if (textOf(*party, "country", QStringLiteral("PL")) != QLatin1String("PL"))
            add(QStringLiteral("Transakcje zagraniczne wymagają rozszerzenia integracji."));
        if (textOf(*party, "name").size() > kMaxPartyText ||
            textOf(*party, "address").size() > kMaxPartyText)
            add(QStringLiteral("Nazwa lub adres przekracza limit 512 znaków."));
    }
    if (d.number.size() > kMaxNumber) add(QStringLiteral("Numer faktury jest za długi."));
    if (d.lines.size() > kMaxLines || contract.size() > kMaxLines)
        add(QStringLiteral("Ten etap obsługuje maksymalnie 200 pozycji faktury."));
    for (const InvoiceLine& line : checkedLines) {
        if (line.name.size() > kMaxLineName || line.unit.size() > kMaxLineUnit)
            add(QStringLiteral("Nazwa lub jednostka pozycji przekracza limit FA(3)."));
    }

    // Values the schema limits that the rules above leave open: each would make the written
    // file one that KSeF refuses.
    const QString recipientName = fa3RecipientName(d);
    const QString recipientAddress = fa3RecipientAddress(d);
    if (recipientName.isEmpty() != recipientAddress.isEmpty())
        add(QStringLiteral("Uzupełnij nazwę i adres odbiorcy albo pozostaw oba pola puste."));
    const QString account = fa3BankAccount(d);
    if (!account.isEmpty() && (account.size() < kMinAccount || account.size() > kMaxAccount))
        add(QStringLiteral("Numer rachunku bankowego musi mieć od 10 do 34 znaków."));
    if (!kKnownMethods.contains(d.method) &&
        (d.method.trimmed().isEmpty() || d.method.size() > kMaxShortText))
        add(QStringLiteral("Podaj formę płatności (najwyżej 256 znaków)."));
    if (d.notes.size() > kMaxNotes)
        add(QStringLiteral("Uwagi przekraczają limit 3500 znaków FA(3)."));
    const QList<json::object> references = invoiceReferencesOf(d);
    bool referencesFit = references.size() <= kMaxReferences;
    for (const json::object& reference : references) {
        const QString number = textOf(reference, "number");
        referencesFit =
            referencesFit && !number.trimmed().isEmpty() && number.size() <= kMaxShortText;
    }
    if (!referencesFit)
        add(
            QStringLiteral("Sprawdź numery faktur zaliczkowych: najwyżej 100, każdy do 256 "
                           "znaków."));
    return issues;
}

}  // namespace korvina::invoices
