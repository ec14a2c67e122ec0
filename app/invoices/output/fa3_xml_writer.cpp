#include "app/invoices/output/fa3_xml_writer.h"

#include "app/invoices/invoice_amounts.h"
#include "app/invoices/invoice_formats.h"
#include "app/invoices/invoice_totals.h"
#include "app/invoices/output/fa3_export_check.h"
#include "app/platform/app_error.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace korvina::invoices {

namespace {

constexpr qsizetype kMaxAdvanceDates = 31;

struct RateIndex {
    const char* vat;
    const char* index;
};
constexpr std::array<RateIndex, 3> kRateIndexes{{{"23", "1"}, {"8", "2"}, {"5", "3"}}};

struct PaidEntry {
    std::int64_t amount = 0;
    QString date{};
};

QString textOf(const json::object& map, std::string_view key) {
    const json::value* v = base::findValue(map, key);
    return v && v->is_string() ? base::toQString(v->get_string()) : QString();
}

// The checks have passed, so every counted amount is a whole number and every date a day.
std::int64_t amountOf(const json::object& payment) {
    const json::value* v = base::findValue(payment, "amount");
    return v->is_int64() ? v->as_int64() : static_cast<std::int64_t>(v->as_uint64());
}

// One UTF-16 unit outside a surrogate pair.
bool isValidXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD);
}

// Appends every value escaped; only the fixed markup goes in as it is.
class Fa3Text {
public:
    void markup(const char* fixed) { m_text.append(QLatin1String(fixed)); }
    void open(const char* tag) {
        m_text.append(QLatin1Char('<')).append(QLatin1String(tag)).append(QLatin1Char('>'));
    }
    void close(const char* tag) {
        m_text.append(QLatin1String("</")).append(QLatin1String(tag)).append(QLatin1Char('>'));
    }
    void element(const char* tag, const QString& value) {
        open(tag);
        m_text.append(escapeXmlText(value));
        close(tag);
    }
    void element(const QString& tag, const QString& value) {
        element(tag.toLatin1().constData(), value);
    }
    void amount(const char* tag, std::int64_t minor) { element(tag, formatMinorDecimal(minor)); }
    [[nodiscard]] QString take() { return std::move(m_text); }

private:
    QString m_text;
};

QString formatQuantityThousandths(std::int64_t quantity) {
    const std::int64_t units = quantity / 1000;
    const std::int64_t rest = quantity % 1000;
    return QString::number(units) + QLatin1Char('.') +
           QStringLiteral("%1").arg(rest, 3, 10, QLatin1Char('0'));
}

// Shortest decimal form, never exponent notation, at least one fractional digit.
QString formatQuantityShortest(std::int64_t quantity) {
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                      static_cast<double>(quantity) / 1000.0, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    if (!text.contains(QLatin1Char('.'))) text.append(QLatin1String(".0"));
    return text;
}

QString formatRateMicros(std::int64_t micros) {
    return QString::number(micros / 1000000) + QLatin1Char('.') +
           QStringLiteral("%1").arg(micros % 1000000, 6, 10, QLatin1Char('0'));
}

QString formatCreationTime(const QDateTime& createdAt) {
    return createdAt.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

void writeParty(Fa3Text& out, const char* tag, const json::object& party, bool buyer) {
    out.open(tag);
    out.open("DaneIdentyfikacyjne");
    // The digits the NIP check validated, not the stored text with its prefix or dashes.
    const QString nip = fa3TaxNumber(party);
    if (nip.isEmpty())
        out.element("BrakID", QStringLiteral("1"));
    else
        out.element("NIP", nip);
    out.element("Nazwa", textOf(party, "name").trimmed());
    out.close("DaneIdentyfikacyjne");
    out.open("Adres");
    out.element("KodKraju", QStringLiteral("PL"));
    out.element("AdresL1", textOf(party, "address").trimmed());
    out.close("Adres");
    if (buyer) {
        out.element("JST", QStringLiteral("2"));
        out.element("GV", QStringLiteral("2"));
    }
    out.close(tag);
}

void writeRecipient(Fa3Text& out, const InvoiceDocument& d) {
    const QString name = fa3RecipientName(d);
    if (name.isEmpty()) return;
    out.open("Podmiot3");
    out.open("DaneIdentyfikacyjne");
    out.element("BrakID", QStringLiteral("1"));
    out.element("Nazwa", name);
    out.close("DaneIdentyfikacyjne");
    out.open("Adres");
    out.element("KodKraju", QStringLiteral("PL"));
    out.element("AdresL1", fa3RecipientAddress(d));
    out.close("Adres");
    out.element("Rola", QStringLiteral("2"));
    out.close("Podmiot3");
}

void writeRateTotals(Fa3Text& out, const InvoiceDocument& d, bool pln) {
    const QList<VatRateTotal> totals = documentVatRateTotals(d);
    for (const RateIndex& rate : kRateIndexes) {
        for (const VatRateTotal& total : totals) {
            if (total.vat != QLatin1String(rate.vat)) continue;
            const QString index = QLatin1String(rate.index);
            out.element(QStringLiteral("P_13_") + index, formatMinorDecimal(total.netMinor));
            out.element(QStringLiteral("P_14_") + index, formatMinorDecimal(total.vatMinor));
            if (!pln)
                out.element(QStringLiteral("P_14_") + index + QLatin1Char('W'),
                            formatMinorDecimal(vatOfRatePlnMinor(d, total.vat)));
        }
    }
}

void writeAnnotations(Fa3Text& out, const InvoiceDocument& d) {
    const json::value* mpp = base::findValue(d.extras, "mpp");
    const bool splitPayment = mpp && mpp->is_bool() && mpp->get_bool();
    out.open("Adnotacje");
    out.element("P_16", QStringLiteral("2"));
    out.element("P_17", QStringLiteral("2"));
    out.element("P_18", QStringLiteral("2"));
    out.element("P_18A", splitPayment ? QStringLiteral("1") : QStringLiteral("2"));
    out.open("Zwolnienie");
    out.element("P_19N", QStringLiteral("1"));
    out.close("Zwolnienie");
    out.open("NoweSrodkiTransportu");
    out.element("P_22N", QStringLiteral("1"));
    out.close("NoweSrodkiTransportu");
    out.element("P_23", QStringLiteral("2"));
    out.open("PMarzy");
    out.element("P_PMarzyN", QStringLiteral("1"));
    out.close("PMarzy");
    out.close("Adnotacje");
}

void writeLine(Fa3Text& out, int n, const InvoiceLine& line, const QString& fxRate) {
    const bool gross = isGrossPriced(line);
    const std::int64_t base = lineBaseAmountMinor(line);
    const std::int64_t afterDiscount = lineAmountAfterDiscountMinor(line);
    out.open("FaWiersz");
    out.element("NrWierszaFa", QString::number(n));
    out.element("P_7", line.name);
    out.element("P_8A", line.unit);
    out.element("P_8B", formatQuantityThousandths(line.quantity));
    out.amount(gross ? "P_9B" : "P_9A", line.price);
    if (base != afterDiscount) out.amount("P_10", subtractMinor(base, afterDiscount));
    out.amount(gross ? "P_11A" : "P_11", afterDiscount);
    out.amount("P_11Vat", lineVatMinor(line));
    out.element("P_12", line.vat);
    if (!fxRate.isEmpty()) out.element("KursWaluty", fxRate);
    out.close("FaWiersz");
}

// Each counted payment cut to what is still unpaid, so the written amounts never exceed the
// gross total; those that add nothing are left out.
QList<PaidEntry> paidEntriesOf(const QList<json::object>& counted, std::int64_t gross) {
    QList<PaidEntry> entries;
    std::int64_t remainder = gross;
    for (const json::object& payment : counted) {
        const std::int64_t limited =
            remainder < 0 ? 0 : std::clamp<std::int64_t>(amountOf(payment), 0, remainder);
        if (limited <= 0) continue;
        entries.append(PaidEntry{.amount = limited, .date = textOf(payment, "date")});
        remainder -= limited;
    }
    return entries;
}

// The counted payments summed per day, days in order of first appearance.
QList<PaidEntry> advanceDaysOf(const QList<json::object>& counted) {
    QList<PaidEntry> days;
    for (const json::object& payment : counted) {
        const QString date = textOf(payment, "date");
        auto day = std::find_if(days.begin(), days.end(),
                                [&](const PaidEntry& e) { return e.date == date; });
        if (day == days.end())
            days.append(PaidEntry{.amount = amountOf(payment), .date = date});
        else
            day->amount = addMinor(day->amount, amountOf(payment));
    }
    return days;
}

void writePayment(Fa3Text& out, const InvoiceDocument& d, const QList<PaidEntry>& paid,
                  std::int64_t gross) {
    std::int64_t paidSum = 0;
    for (const PaidEntry& entry : paid) paidSum = addMinor(paidSum, entry.amount);
    out.open("Platnosc");
    if (paid.size() == 1 && paidSum == gross) {
        out.element("Zaplacono", QStringLiteral("1"));
        out.element("DataZaplaty", paid.front().date);
    } else if (!paid.isEmpty()) {
        out.element("ZnacznikZaplatyCzesciowej",
                    paidSum == gross ? QStringLiteral("2") : QStringLiteral("1"));
        for (const PaidEntry& entry : paid) {
            out.open("ZaplataCzesciowa");
            out.amount("KwotaZaplatyCzesciowej", entry.amount);
            out.element("DataZaplatyCzesciowej", entry.date);
            out.close("ZaplataCzesciowa");
        }
    }
    out.open("TerminPlatnosci");
    out.element("Termin", d.dueDate);
    out.close("TerminPlatnosci");
    if (d.method == QLatin1String("Gotówka"))
        out.element("FormaPlatnosci", QStringLiteral("1"));
    else if (d.method == QLatin1String("Karta"))
        out.element("FormaPlatnosci", QStringLiteral("2"));
    else if (d.method == QLatin1String("Przelew"))
        out.element("FormaPlatnosci", QStringLiteral("6"));
    else {
        out.element("PlatnoscInna", QStringLiteral("1"));
        out.element("OpisPlatnosci", d.method);
    }
    if (const QString account = fa3BankAccount(d); !account.isEmpty()) {
        out.open("RachunekBankowy");
        out.element("NrRB", account);
        out.close("RachunekBankowy");
    }
    out.close("Platnosc");
}

void writeOrder(Fa3Text& out, const QList<InvoiceLine>& contract) {
    std::int64_t value = 0;
    for (const VatRateTotal& total : vatRateTotals(contract))
        value = addMinor(value, total.grossMinor);
    out.open("Zamowienie");
    out.amount("WartoscZamowienia", value);
    int n = 0;
    for (const InvoiceLine& line : contract) {
        const std::int64_t net = lineNetMinor(line);
        out.open("ZamowienieWiersz");
        out.element("NrWierszaZam", QString::number(++n));
        out.element("P_7Z", line.name);
        out.element("P_8AZ", line.unit);
        out.element("P_8BZ", formatQuantityShortest(line.quantity));
        out.amount("P_9AZ", roundedDivide(net * 1000, line.quantity));
        out.amount("P_11NettoZ", net);
        out.amount("P_11VatZ", lineVatMinor(line));
        out.element("P_12Z", line.vat);
        out.close("ZamowienieWiersz");
    }
    out.close("Zamowienie");
}

void refuseUnexportable(const InvoiceDocument& d, bool scopeConfirmed) {
    QStringList issues = checkFa3Export(d);
    if (d.kind == QLatin1String("correction"))
        issues.append(
            QStringLiteral("XML korekty wymaga potwierdzonego numeru KSeF faktury "
                           "pierwotnej. Użyj wysyłki serwerowej."));
    if (!scopeConfirmed)
        issues.append(
            QStringLiteral("Potwierdź zwykłą krajową transakcję bez procedur szczególnych."));
    if (!issues.isEmpty())
        throw AppError(issues.join(QLatin1Char('\n')), QStringLiteral("FA(3) export refused"));
}

}  // namespace

QString formatMinorDecimal(std::int64_t amountMinor) {
    // The exact digits of formatMoneyMinor, with "." and no currency: "-5,00 " → "-5.00".
    QString text = formatMoneyMinor(amountMinor, QString());
    text.chop(1);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text;
}

QString escapeXmlText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const char32_t code = ch.unicode();
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(ch).append(text.at(++i));  // a character beyond U+FFFF, always allowed
            continue;
        }
        if (!isValidXmlChar(code) || ch.isSurrogate())
            throw AppError(QStringLiteral("Dokument zawiera znaki, których nie można zapisać w "
                                          "pliku XML. Usuń je z danych faktury."),
                           QStringLiteral("character not allowed in XML"));
        switch (code) {
            case '&':
                out.append(QLatin1String("&amp;"));
                break;
            case '<':
                out.append(QLatin1String("&lt;"));
                break;
            case '>':
                out.append(QLatin1String("&gt;"));
                break;
            case '"':
                out.append(QLatin1String("&quot;"));
                break;
            case '\'':
                out.append(QLatin1String("&apos;"));
                break;
            default:
                out.append(ch);
        }
    }
    return out;
}

QString buildFa3Xml(const InvoiceDocument& d, const QDateTime& createdAt, bool scopeConfirmed) {
    refuseUnexportable(d, scopeConfirmed);

    const bool isAdvance = d.kind == QLatin1String("advance");
    const bool isFinal = d.kind == QLatin1String("final");
    const QString currency = invoiceCurrencyOf(d);
    const bool pln = currency == QLatin1String("PLN");
    const std::int64_t gross = documentGrossMinor(d);
    const QList<json::object> counted = fa3CountedPayments(d);
    const QList<PaidEntry> advanceDays = isAdvance ? advanceDaysOf(counted) : QList<PaidEntry>{};
    const bool severalAdvanceDates = advanceDays.size() > 1;
    if (severalAdvanceDates && advanceDays.size() > kMaxAdvanceDates)
        throw AppError(
            QStringLiteral("FA(3) dopuszcza maksymalnie 31 dat zaliczek na jednym dokumencie."));
    const QList<InvoiceLine> contract = fa3ContractLines(d);
    const QList<InvoiceLine>& writtenLines = isFinal ? contract : d.lines;
    const QString fxRate = pln ? QString() : formatRateMicros(fxRateMicrosOf(d));

    Fa3Text out;
    out.markup("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    out.markup("<Faktura xmlns=\"");
    out.markup(kFa3Namespace);
    out.markup("\">");
    out.open("Naglowek");
    out.markup("<KodFormularza kodSystemowy=\"FA (3)\" wersjaSchemy=\"1-0E\">FA</KodFormularza>");
    out.element("WariantFormularza", QStringLiteral("3"));
    out.element("DataWytworzeniaFa", formatCreationTime(createdAt));
    out.element("SystemInfo", QStringLiteral("Korvina — eksport testowy FA(3)"));
    out.close("Naglowek");
    writeParty(out, "Podmiot1", d.seller, false);
    writeParty(out, "Podmiot2", d.buyer, true);
    writeRecipient(out, d);

    out.open("Fa");
    out.element("KodWaluty", currency);
    out.element("P_1", d.issueDate);
    out.element("P_2", d.number);
    if (!severalAdvanceDates) out.element("P_6", d.saleDate);
    writeRateTotals(out, d, pln);
    out.amount("P_15", gross);
    writeAnnotations(out, d);
    out.element("RodzajFaktury", isAdvance ? QStringLiteral("ZAL")
                                 : isFinal ? QStringLiteral("ROZ")
                                           : QStringLiteral("VAT"));
    if (severalAdvanceDates) {
        for (const PaidEntry& day : advanceDays) {
            out.open("ZaliczkaCzesciowa");
            out.element("P_6Z", day.date);
            out.amount("P_15Z", day.amount);
            out.close("ZaliczkaCzesciowa");
        }
    }
    for (const json::object& reference : invoiceReferencesOf(d)) {
        out.open("FakturaZaliczkowa");
        out.element("NrKSeFZN", QStringLiteral("1"));
        out.element("NrFaZaliczkowej", textOf(reference, "number"));
        out.close("FakturaZaliczkowa");
    }
    int n = 0;
    if (!isAdvance) {
        for (const InvoiceLine& line : writtenLines) writeLine(out, ++n, line, fxRate);
    }
    writePayment(out, d, paidEntriesOf(counted, gross), gross);
    if (isAdvance) writeOrder(out, contract);
    out.close("Fa");

    if (!d.notes.trimmed().isEmpty()) {
        out.open("Stopka");
        out.open("Informacje");
        out.element("StopkaFaktury", d.notes);
        out.close("Informacje");
        out.close("Stopka");
    }
    out.close("Faktura");
    return out.take();
}

}  // namespace korvina::invoices
