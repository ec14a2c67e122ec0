#include "app/invoices/output/invoice_pdf_content.h"

#include "app/invoices/invoice_formats.h"
#include "app/invoices/invoice_totals.h"
#include "app/invoices/output/invoice_pdf_formats.h"
#include "app/invoices/output/transfer_code.h"
#include "app/platform/app_error.h"

#include <QBuffer>
#include <QImageReader>

namespace korvina::invoices {

namespace {

using Layout = InvoicePdfLayout;

// The texts and amounts every section reads, taken from the document once.
struct DocumentFacts {
    bool bilingual = false;
    QString currency{};
    std::int64_t gross = 0;
    std::int64_t paid = 0;
    std::int64_t balance = 0;

    [[nodiscard]] QString label(const char* polish, const char* english) const {
        return bilingualLabel(QString::fromUtf8(polish), QString::fromUtf8(english), bilingual);
    }
    // A column header naming the currency: "Netto PLN", bilingual "Netto PLN / Net PLN".
    [[nodiscard]] QString inCurrency(const char* polish, const char* english) const {
        return bilingualLabel(QString::fromUtf8(polish) + currency,
                              QString::fromUtf8(english) + currency, bilingual);
    }
    [[nodiscard]] QString money(std::int64_t minor) const {
        return formatPdfMoney(minor, currency);
    }
};

std::int64_t paymentAmount(const json::object& payment) {
    return base::requireInt(payment, "amount");
}

std::int64_t grossOfLines(const QList<InvoiceLine>& lines) {
    std::int64_t sum = 0;
    for (const VatRateTotal& total : vatRateTotals(lines)) sum = addMinor(sum, total.grossMinor);
    return sum;
}

QList<json::object> paymentsOf(const InvoiceDocument& document) {
    QList<json::object> payments;
    for (const json::value& entry : document.payments)
        payments.append(base::asObject(entry, "payment"));
    return payments;
}

QList<InvoiceLine> prefixed(QList<InvoiceLine> lines, const QString& prefix) {
    for (InvoiceLine& line : lines) line.name.prepend(prefix);
    return lines;
}

QList<InvoiceLine> originalContractLines(const InvoiceDocument& document) {
    QList<InvoiceLine> lines;
    const json::array* items = base::optionalArray(document.settlement, "originalContractLines");
    if (!items) return lines;
    for (const json::value& item : *items)
        lines.append(invoiceLineFromJson(base::asObject(item, "originalContractLines")));
    return lines;
}

// The lines the table lists: the whole order for advance and final invoices, before and
// after for a correction of a final invoice.
QList<InvoiceLine> shownLines(const InvoiceDocument& document) {
    if (document.kind == QLatin1String("advance") || document.kind == QLatin1String("final"))
        return contractLinesOf(document);
    if (document.kind == QLatin1String("correction") &&
        originalKindOf(document) == QLatin1String("final")) {
        return prefixed(originalContractLines(document), QStringLiteral("Przed korektą — ")) +
               prefixed(contractLinesOf(document), QStringLiteral("Po korekcie — "));
    }
    return document.lines;
}

bool isOffset(const json::object& payment) {
    return mapText(payment, "type") == QLatin1String("offset");
}

QImage decodeLogo(const QString& base64) {
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    QByteArray bytes = *decoded;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    QImage logo;
    if (decoded && (format == "png" || format == "jpeg")) logo = reader.read();
    if (logo.isNull()) {
        throw AppError(QStringLiteral("Logo dokumentu nie jest obrazem PNG ani JPEG."),
                       QStringLiteral("invoice logo: ") + reader.errorString());
    }
    return logo;
}

void add(QList<InvoicePdfBlock>& blocks, const QString& text, double size = Layout::textSize) {
    blocks.append(PdfParagraph{.text = text, .size = size});
}

void addOpening(QList<InvoicePdfBlock>& blocks, const InvoiceDocument& document,
                const DocumentFacts& facts) {
    add(blocks, invoicePdfTitle(document) + QLatin1Char(' ') + document.number, Layout::titleSize);
    if (document.state == QLatin1String("draft")) {
        blocks.append(PdfParagraph{.text = QStringLiteral("SZKIC — DOKUMENT NIEWYSTAWIONY"),
                                   .colour = Layout::draftColour()});
    }
    if (document.kind == QLatin1String("proforma"))
        add(blocks, QStringLiteral("Dokument informacyjny — nie jest fakturą VAT."));
    if (!document.proformaNumber.isEmpty())
        add(blocks, QStringLiteral("Na podstawie proformy: ") + document.proformaNumber);
    if (!document.convertedTo.isEmpty()) {
        add(blocks,
            document.convertedNumber.isEmpty()
                ? QStringLiteral("Proforma przekształcona w fakturę — nie opłacaj ponownie.")
                : QStringLiteral("Przekształcona w ") + document.convertedNumber +
                      QStringLiteral(" — nie opłacaj ponownie."));
    }
    blocks.append(PdfGap{12});
    const QString saleLabel = document.kind == QLatin1String("advance")
                                  ? QStringLiteral("Otrzymanie wpłaty / ostatniej części")
                                  : facts.label("Data sprzedaży", "Sale date");
    add(blocks, facts.label("Data wystawienia", "Issue date") + QStringLiteral(": ") +
                    formatDatePl(document.issueDate));
    add(blocks, saleLabel + QStringLiteral(": ") + formatDatePl(document.saleDate));
    add(blocks, facts.label("Termin płatności", "Due date") + QStringLiteral(": ") +
                    formatDatePl(document.dueDate));
    blocks.append(PdfGap{16});
}

QStringList partyLines(const QString& label, const json::object& party) {
    QStringList lines{label, mapText(party, "name"), mapText(party, "address")};
    const QString nip = mapText(party, "nip");
    if (!nip.isEmpty()) lines.append(QStringLiteral("NIP: ") + nip);
    return lines;
}

void addParties(QList<InvoicePdfBlock>& blocks, const InvoiceDocument& document,
                const DocumentFacts& facts) {
    blocks.append(
        PdfColumns{.left = partyLines(facts.label("Sprzedawca", "Seller"), document.seller),
                   .right = partyLines(facts.label("Nabywca", "Buyer"), document.buyer)});
    blocks.append(PdfGap{18});
    const QString recipientName = mapText(document.extras, "recipientName");
    if (!recipientName.isEmpty()) {
        add(blocks, facts.label("Odbiorca", "Recipient") + QStringLiteral(": ") + recipientName);
        add(blocks, mapText(document.extras, "recipientAddress"));
        blocks.append(PdfGap{10});
    }
    if (isSplitPayment(document)) add(blocks, QStringLiteral("mechanizm podzielonej płatności"));
    if (!document.orderNumber.isEmpty())
        add(blocks, QStringLiteral("Zlecenie: ") + document.orderNumber);
}

void addSettlement(QList<InvoicePdfBlock>& blocks, const InvoiceDocument& document,
                   const DocumentFacts& facts) {
    if (!contractIdOf(document).isEmpty()) {
        add(blocks,
            QStringLiteral("Transakcja: ") + mapText(document.settlement, "contractNumber"));
        add(blocks, QStringLiteral("Pełna wartość zamówienia: ") +
                        facts.money(grossOfLines(contractLinesOf(document))));
        if (document.kind == QLatin1String("advance")) {
            add(blocks, QStringLiteral("Poniżej przedmiot zamówienia. Podsumowanie VAT i kwota "
                                       "dokumentu dotyczą otrzymanej zaliczki."));
        } else if (document.kind == QLatin1String("final")) {
            add(blocks, QStringLiteral(
                            "Poniżej pełna wartość wykonanych prac przed odliczeniem zaliczek."));
        }
    }
    if (document.originalNumber.isEmpty()) return;
    add(blocks, QStringLiteral("Korekta do faktury: ") + document.originalNumber);
    const QString previous = mapText(document.settlement, "previousCorrectionNumber");
    if (!previous.isEmpty()) {
        add(blocks, QStringLiteral("Kolejna korekta — stan po ") + previous +
                        QStringLiteral(". Kwoty uwzględniają wcześniejsze korekty."));
    }
    add(blocks, QStringLiteral("Przyczyna: ") + document.reason);
    if (const json::array* changes = base::optionalArray(document.settlement, "receiptChanges")) {
        for (const json::value& entry : *changes) {
            const json::object& change = base::asObject(entry, "receiptChanges");
            add(blocks, QStringLiteral("Zmiana rozliczenia wpłaty z ") +
                            formatDatePl(mapText(change, "date")) + QStringLiteral(": ") +
                            facts.money(base::requireInt(change, "amount")));
        }
    }
    if (!document.originalIssueDate.isEmpty())
        add(blocks, QStringLiteral("Data faktury pierwotnej: ") + document.originalIssueDate);
    add(blocks, QStringLiteral("Pozycje „Przed” odwracają wartości, „Po” przedstawiają nowe. "
                               "Podsumowanie pokazuje różnicę do rozliczenia."));
}

PdfTable linesTable(const InvoiceDocument& document, const DocumentFacts& facts) {
    PdfTable table{.style = PdfTableStyle::Lines,
                   .bodySize = Layout::linesTableSize,
                   .headers = {facts.label("Nazwa usługi / towaru", "Description"),
                               facts.label("Ilość", "Quantity"), facts.label("Jm.", "Unit"),
                               facts.label("Cena jedn. / tryb", "Unit price / basis"),
                               facts.label("Rabat", "Discount"), QStringLiteral("VAT"),
                               facts.label("Netto", "Net"), facts.label("Brutto", "Gross")},
                   .firstColumnFlexible = true};
    for (const InvoiceLine& line : shownLines(document)) table.rows.append(invoicePdfLineRow(line));
    return table;
}

PdfTable vatTable(const InvoiceDocument& document, const DocumentFacts& facts) {
    PdfTable table{
        .style = PdfTableStyle::Plain,
        .bodySize = Layout::vatTableSize,
        .headers = {facts.label("Stawka VAT", "VAT rate"), facts.inCurrency("Netto ", "Net "),
                    QStringLiteral("VAT ") + facts.currency,
                    facts.inCurrency("Brutto ", "Gross ")}};
    if (facts.currency != QLatin1String("PLN")) table.headers.append(QStringLiteral("VAT PLN"));
    for (const VatRateTotal& total : documentVatRateTotals(document))
        table.rows.append(invoicePdfVatRow(document, total));
    return table;
}

PdfTable paymentsTable(const QList<json::object>& payments, const DocumentFacts& facts) {
    PdfTable table{
        .style = PdfTableStyle::Plain,
        .bodySize = Layout::paymentsTableSize,
        .headers = {facts.label("Data rozliczenia", "Settlement date"),
                    facts.inCurrency("Kwota ", "Amount "), facts.label("Opis", "Description")}};
    for (const json::object& payment : payments) table.rows.append(invoicePdfPaymentRow(payment));
    return table;
}

void addAmounts(QList<InvoicePdfBlock>& blocks, const InvoiceDocument& document,
                const DocumentFacts& facts) {
    blocks.append(PdfGap{8});
    blocks.append(linesTable(document, facts));
    blocks.append(PdfGap{14});
    blocks.append(vatTable(document, facts));
    blocks.append(PdfGap{16});
    if (facts.currency != QLatin1String("PLN")) {
        add(blocks, facts.label("VAT w PLN", "VAT in PLN") + QStringLiteral(": ") +
                        formatPdfMoney(vatTotalPlnMinor(document), QStringLiteral("PLN")));
        add(blocks, facts.label("Kurs NBP", "NBP rate") + QStringLiteral(": ") +
                        formatPdfFxRate(fxRateMicrosOf(document)) + QStringLiteral(" PLN / ") +
                        facts.currency + QStringLiteral(" · ") +
                        mapText(document.extras, "fxTable") + QStringLiteral(" · ") +
                        mapText(document.extras, "fxDate"));
    }
    for (const json::object& reference : invoiceReferencesOf(document)) {
        QList<InvoiceLine> lines;
        if (const json::array* items = base::optionalArray(reference, "lines")) {
            for (const json::value& item : *items)
                lines.append(invoiceLineFromJson(base::asObject(item, "lines")));
        }
        add(blocks, QStringLiteral("Uwzględniono ") + mapText(reference, "number") +
                        QStringLiteral(" z ") + mapText(reference, "issueDate") +
                        QStringLiteral(": ") + facts.money(grossOfLines(lines)));
    }
    const QString totalLabel =
        document.kind == QLatin1String("advance")
            ? facts.label("Otrzymana zaliczka brutto", "Gross advance received")
        : document.kind == QLatin1String("final")
            ? facts.label("Rozliczenie końcowe brutto", "Final gross settlement")
            : facts.label("Razem brutto", "Gross total");
    add(blocks, totalLabel + QStringLiteral(": ") + facts.money(facts.gross), Layout::totalSize);
    add(blocks,
        facts.label("Rozliczono", "Settled") + QStringLiteral(": ") + facts.money(facts.paid));
    const QString balanceLabel =
        !document.convertedTo.isEmpty()
            ? facts.label("Saldo przy przekształceniu (dalsze wpłaty na fakturze)",
                          "Balance on conversion (further payments on invoice)")
        : facts.balance < 0 ? facts.label("Do zwrotu", "Refund due")
                            : facts.label("Pozostało", "Amount due");
    add(blocks,
        balanceLabel + QStringLiteral(": ") +
            facts.money(facts.balance < 0 ? subtractMinor(0, facts.balance) : facts.balance));
}

void addPayments(QList<InvoicePdfBlock>& blocks, const InvoiceDocument& document,
                 const DocumentFacts& facts) {
    const QList<json::object> payments = paymentsOf(document);
    const bool allOffsets =
        !payments.isEmpty() && std::all_of(payments.begin(), payments.end(), isOffset);
    if (allOffsets) add(blocks, QStringLiteral("Rozliczenie korektą — bez przepływu pieniędzy."));
    if (!payments.isEmpty() && !allOffsets) {
        blocks.append(PdfSpaceGuard{Layout::paymentsGuard});
        blocks.append(PdfGap{10});
        blocks.append(paymentsTable(payments, facts));
        // Keeps the payment method from touching the table's last line.
        blocks.append(PdfGap{4});
    }
    add(blocks,
        facts.label("Sposób płatności", "Payment method") + QStringLiteral(": ") + document.method);
    if (!document.account.isEmpty())
        add(blocks,
            facts.label("Rachunek", "Bank account") + QStringLiteral(": ") + document.account);
    if (const std::optional<QString> code = paymentTransferCode(document)) {
        blocks.append(PdfGap{12});
        blocks.append(PdfTransferCode{
            .code = *code,
            .lines = {QStringLiteral("Kod do przelewu: ") + facts.money(facts.balance),
                      QStringLiteral("Sprawdź dane i kwotę w banku przed zatwierdzeniem."),
                      QStringLiteral("To kod płatności, nie kod weryfikacji KSeF.")}});
    }
    if (!document.exemption.isEmpty())
        add(blocks, QStringLiteral("Podstawa zwolnienia: ") + document.exemption);
    if (!document.notes.isEmpty())
        add(blocks, facts.label("Uwagi", "Notes") + QStringLiteral(": ") + document.notes);
}

}  // namespace

QString invoiceKindTitle(const InvoiceDocument& document) {
    const QString& kind = document.kind;
    if (kind == QLatin1String("proforma")) return QStringLiteral("Proforma");
    if (kind == QLatin1String("correction")) return QStringLiteral("Faktura korygująca");
    if (kind == QLatin1String("advance")) return QStringLiteral("Faktura zaliczkowa");
    if (kind == QLatin1String("final")) return QStringLiteral("Faktura końcowa");
    return QStringLiteral("Faktura VAT");
}

QString bilingualLabel(const QString& polish, const QString& english, bool bilingual) {
    return bilingual ? polish + QStringLiteral(" / ") + english : polish;
}

bool isBilingualInvoice(const InvoiceDocument& document) {
    return mapText(document.extras, "language") == QLatin1String("pl-en");
}

QString invoicePdfTitle(const InvoiceDocument& document) {
    const QString& kind = document.kind;
    const QString english = kind == QLatin1String("proforma") ? QStringLiteral("Proforma")
                            : kind == QLatin1String("correction")
                                ? QStringLiteral("Credit or debit invoice")
                            : kind == QLatin1String("advance") ? QStringLiteral("Advance invoice")
                            : kind == QLatin1String("final")   ? QStringLiteral("Final invoice")
                                                               : QStringLiteral("VAT invoice");
    return bilingualLabel(invoiceKindTitle(document), english, isBilingualInvoice(document));
}

InvoicePdfHeader invoicePdfHeader(const InvoiceDocument& document) {
    const bool bilingual = isBilingualInvoice(document);
    const QString logo = mapText(document.extras, "logo");
    return InvoicePdfHeader{
        .logo = logo.isEmpty() ? QImage() : decodeLogo(logo),
        .sellerName = mapText(document.seller, "name"),
        .mark = document.state == QLatin1String("draft")
                    ? bilingualLabel(QStringLiteral("SZKIC"), QStringLiteral("DRAFT"), bilingual)
                    : invoicePdfTitle(document),
        .number =
            document.number.isEmpty() ? QStringLiteral("Numer po wystawieniu") : document.number,
    };
}

QStringList invoicePdfFooter(int page, int pageCount) {
    return {QStringLiteral("KSeF TEST — PDF nie potwierdza przyjęcia przez KSeF. Status i UPO "
                           "sprawdź w aplikacji."),
            QStringLiteral("Korvina • %1/%2").arg(page).arg(pageCount)};
}

QStringList invoicePdfLineRow(const InvoiceLine& line) {
    return {line.name,
            formatPdfQuantity(line.quantity),
            line.unit,
            formatPdfMoney(line.price) + QLatin1Char(' ') +
                (isGrossPriced(line) ? QStringLiteral("brutto") : QStringLiteral("netto")),
            formatPdfDiscount(line.discountBps),
            formatPdfVatRate(line.vat),
            formatPdfMoney(lineNetMinor(line)),
            formatPdfMoney(lineGrossMinor(line))};
}

QStringList invoicePdfVatRow(const InvoiceDocument& document, const VatRateTotal& total) {
    QStringList row{formatPdfVatRate(total.vat), formatPdfMoney(total.netMinor),
                    formatPdfMoney(total.vatMinor), formatPdfMoney(total.grossMinor)};
    if (invoiceCurrencyOf(document) != QLatin1String("PLN"))
        row.append(formatPdfMoney(vatOfRatePlnMinor(document, total.vat)));
    return row;
}

QStringList invoicePdfPaymentRow(const json::object& payment) {
    const QString type = mapText(payment, "type");
    const QString note = mapText(payment, "note");
    const QString description =
        type == QLatin1String("opening")
            ? QStringLiteral("Wpłata ze zlecenia — data techniczna przeniesienia")
        : type == QLatin1String("offset")
            ? QStringLiteral("Rozliczenie korektą (bez przepływu pieniędzy)")
        : !note.isEmpty() ? note
                          : QStringLiteral("Wpłata / zwrot");
    return {formatDatePl(mapText(payment, "date")), formatPdfMoney(paymentAmount(payment)),
            description};
}

QList<InvoicePdfBlock> invoicePdfContent(const InvoiceDocument& document, const QDate& today) {
    DocumentFacts facts{.bilingual = isBilingualInvoice(document),
                        .currency = invoiceCurrencyOf(document),
                        .gross = documentGrossMinor(document)};
    facts.balance = invoiceBalanceMinor(document);
    facts.paid = subtractMinor(facts.gross, facts.balance);
    QList<InvoicePdfBlock> blocks;
    addOpening(blocks, document, facts);
    addParties(blocks, document, facts);
    addSettlement(blocks, document, facts);
    addAmounts(blocks, document, facts);
    add(blocks, QStringLiteral("Status: ") + (document.convertedTo.isEmpty()
                                                  ? invoiceStatusLabel(document, today)
                                                  : QStringLiteral("Przekształcona")));
    addPayments(blocks, document, facts);
    return blocks;
}

}  // namespace korvina::invoices
