#include "app/invoices/output/invoice_pdf_content.h"
#include "app/invoices/output/invoice_pdf_formats.h"
#include "app/platform/app_error.h"
#include "tests/invoice_pdf/invoice_pdf_test_support.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

QString nbsp(const char* text) {
    return QString::fromUtf8(text).replace(QLatin1Char('_'), QChar(0x00A0));
}

QStringList paragraphs(const QList<InvoicePdfBlock>& blocks) {
    QStringList texts;
    for (const InvoicePdfBlock& block : blocks) {
        if (const auto* p = std::get_if<PdfParagraph>(&block)) texts.append(p->text);
    }
    return texts;
}

QList<PdfTable> tables(const QList<InvoicePdfBlock>& blocks) {
    QList<PdfTable> found;
    for (const InvoicePdfBlock& block : blocks) {
        if (const auto* t = std::get_if<PdfTable>(&block)) found.append(*t);
    }
    return found;
}

QString base64Png(const char* format) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return QString::fromLatin1(bytes.toBase64());
}

TEST(InvoicePdfContent, listsAnIssuedInvoiceInPageOrder) {
    const QList<InvoicePdfBlock> blocks = invoicePdfContent(pdfTestInvoice(), kToday);
    const QStringList texts = paragraphs(blocks);
    const QStringList expected = {
        QStringLiteral("Faktura VAT FV/0001/2026"),
        QStringLiteral("Data wystawienia: 02.03.2026"),
        QStringLiteral("Data sprzedaży: 01.03.2026"),
        QStringLiteral("Termin płatności: 16.03.2026"),
        nbsp("Razem brutto: 1_377,10 PLN"),
        QStringLiteral("Rozliczono: 200,00 PLN"),
        nbsp("Pozostało: 1_177,10 PLN"),
        QStringLiteral("Status: Częściowo opłacona"),
        QStringLiteral("Sposób płatności: Przelew"),
        QStringLiteral("Rachunek: PL60 1020 1026 0000 0422 7020 1111"),
        QStringLiteral("Podstawa zwolnienia: art. 43 ust. 1 pkt 37 ustawy o VAT"),
        QStringLiteral("Uwagi: Odbiór własny w piątek."),
    };
    EXPECT_EQ(texts, expected);

    const auto* parties = std::get_if<PdfColumns>(&blocks.at(6));
    ASSERT_NE(parties, nullptr);
    EXPECT_EQ(parties->left, (QStringList{QStringLiteral("Sprzedawca"),
                                          QStringLiteral("Lakiernia Proszkowa Żółw Sp. z o.o."),
                                          QStringLiteral("ul. Źródlana 5, 30-001 Kraków"),
                                          QStringLiteral("NIP: 1234563218")}));
    EXPECT_EQ(parties->right.first(), QStringLiteral("Nabywca"));

    const QList<PdfTable> found = tables(blocks);
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(
        found[0].rows.at(1),
        (QStringList{QStringLiteral("Piaskowanie elementów stalowych"), QStringLiteral("1,5"),
                     QStringLiteral("m²"), QStringLiteral("120,00 netto"), QStringLiteral("12,5%"),
                     QStringLiteral("8%"), QStringLiteral("157,50"), QStringLiteral("170,10")}));
    EXPECT_EQ(found[0].rows.at(2).at(5), QStringLiteral("zw"));
    EXPECT_EQ(found[0].rows.at(2).at(3), QStringLiteral("100,00 brutto"));
    EXPECT_EQ(found[1].headers,
              (QStringList{QStringLiteral("Stawka VAT"), QStringLiteral("Netto PLN"),
                           QStringLiteral("VAT PLN"), QStringLiteral("Brutto PLN")}));
    EXPECT_EQ(found[1].rows,
              (QList<QStringList>{{QStringLiteral("23%"), QStringLiteral("900,00"),
                                   QStringLiteral("207,00"), nbsp("1_107,00")},
                                  {QStringLiteral("8%"), QStringLiteral("157,50"),
                                   QStringLiteral("12,60"), QStringLiteral("170,10")},
                                  {QStringLiteral("zw"), QStringLiteral("100,00"),
                                   QStringLiteral("0,00"), QStringLiteral("100,00")}}));
    EXPECT_EQ(found[2].rows,
              (QList<QStringList>{{QStringLiteral("05.03.2026"), QStringLiteral("200,00"),
                                   QStringLiteral("Przedpłata gotówką")}}));

    bool hasCode = false;
    for (const InvoicePdfBlock& block : blocks) {
        if (const auto* code = std::get_if<PdfTransferCode>(&block)) {
            hasCode = true;
            EXPECT_EQ(code->lines.first(), nbsp("Kod do przelewu: 1_177,10 PLN"));
        }
    }
    EXPECT_TRUE(hasCode);
}

TEST(InvoicePdfContent, marksADraftInTheHeaderAndTheTitle) {
    InvoiceDocument draft = pdfTestInvoice();
    draft.state = QStringLiteral("draft");
    draft.number.clear();
    const InvoicePdfHeader header = invoicePdfHeader(draft);
    EXPECT_EQ(header.mark, QStringLiteral("SZKIC"));
    EXPECT_EQ(header.number, QStringLiteral("Numer po wystawieniu"));
    EXPECT_EQ(header.sellerName, QStringLiteral("Lakiernia Proszkowa Żółw Sp. z o.o."));
    const QList<InvoicePdfBlock> blocks = invoicePdfContent(draft, kToday);
    const auto& title = std::get<PdfParagraph>(blocks.at(0));
    EXPECT_EQ(title.text, QStringLiteral("Faktura VAT "));
    EXPECT_EQ(title.size, InvoicePdfLayout::titleSize);
    const auto& mark = std::get<PdfParagraph>(blocks.at(1));
    EXPECT_EQ(mark.text, QStringLiteral("SZKIC — DOKUMENT NIEWYSTAWIONY"));
    EXPECT_EQ(mark.colour, QColor(0xF4, 0x43, 0x36));
    EXPECT_TRUE(paragraphs(blocks).contains(QStringLiteral("Status: Szkic")));
    for (const InvoicePdfBlock& block : blocks)
        EXPECT_FALSE(std::holds_alternative<PdfTransferCode>(block));
}

TEST(InvoicePdfContent, writesEnglishBesideThePolishLabelsOfABilingualDocument) {
    InvoiceDocument correction = pdfTestInvoice();
    correction.kind = QStringLiteral("correction");
    correction.extras["language"] = "pl-en";
    correction.originalNumber = QStringLiteral("FV/0009/2026");
    correction.reason = QStringLiteral("Zła ilość");
    const QString title = QStringLiteral("Faktura korygująca / Credit or debit invoice");
    EXPECT_EQ(invoicePdfHeader(correction).mark, title);
    const QList<InvoicePdfBlock> blocks = invoicePdfContent(correction, kToday);
    const QStringList texts = paragraphs(blocks);
    EXPECT_EQ(texts.first(), title + QStringLiteral(" FV/0001/2026"));
    EXPECT_TRUE(texts.contains(QStringLiteral("Data wystawienia / Issue date: 02.03.2026")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Korekta do faktury: FV/0009/2026")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Przyczyna: Zła ilość")));
    EXPECT_TRUE(texts.contains(nbsp("Pozostało / Amount due: 1_177,10 PLN")));
    const QList<PdfTable> found = tables(blocks);
    EXPECT_EQ(found[0].headers.at(0), QStringLiteral("Nazwa usługi / towaru / Description"));
    EXPECT_EQ(found[0].headers.at(5), QStringLiteral("VAT"));
    EXPECT_EQ(found[1].headers.at(1), QStringLiteral("Netto PLN / Net PLN"));
    EXPECT_EQ(found[2].headers.at(1), QStringLiteral("Kwota PLN / Amount PLN"));

    correction.state = QStringLiteral("draft");
    EXPECT_EQ(invoicePdfHeader(correction).mark, QStringLiteral("SZKIC / DRAFT"));

    InvoiceDocument advance = pdfTestInvoice();
    advance.kind = QStringLiteral("advance");
    advance.extras["language"] = "pl-en";
    advance.settlement["contractId"] = "contract-1";
    advance.settlement["contractNumber"] = "PRO/3/2026";
    const QStringList advanceTexts = paragraphs(invoicePdfContent(advance, kToday));
    EXPECT_TRUE(
        advanceTexts.contains(QStringLiteral("Otrzymanie wpłaty / ostatniej części: 01.03.2026")));
    EXPECT_TRUE(advanceTexts.contains(QStringLiteral("Transakcja: PRO/3/2026")));
    EXPECT_TRUE(advanceTexts.contains(
        nbsp("Otrzymana zaliczka brutto / Gross advance received: 1_377,10 PLN")));
}

TEST(InvoicePdfContent, showsThePlnVatAndRateOnlyForAForeignCurrency) {
    InvoiceDocument euro = pdfTestInvoice();
    euro.extras["currency"] = "EUR";
    euro.extras["fxRateMicros"] = 4312300;
    euro.extras["fxTable"] = "045/A/NBP/2026";
    euro.extras["fxDate"] = "2026-02-27";
    const QList<InvoicePdfBlock> blocks = invoicePdfContent(euro, kToday);
    const QList<PdfTable> found = tables(blocks);
    EXPECT_EQ(found[1].headers.last(), QStringLiteral("VAT PLN"));
    // 207,00 EUR × 4,3123 = 892,65 PLN
    EXPECT_EQ(found[1].rows.at(0).last(), QStringLiteral("892,65"));
    const QStringList texts = paragraphs(blocks);
    EXPECT_TRUE(
        texts.contains(QStringLiteral("Kurs NBP: 4.3123 PLN / EUR · 045/A/NBP/2026 · "
                                      "2026-02-27")));
    EXPECT_TRUE(texts.contains(QStringLiteral("VAT w PLN: 946,98 PLN")));
    EXPECT_TRUE(texts.contains(nbsp("Razem brutto: 1_377,10 EUR")));

    const QList<InvoicePdfBlock> pln = invoicePdfContent(pdfTestInvoice(), kToday);
    EXPECT_EQ(tables(pln)[1].headers.size(), 4);
    for (const QString& text : paragraphs(pln)) {
        EXPECT_FALSE(text.startsWith(QStringLiteral("VAT w PLN")));
        EXPECT_FALSE(text.startsWith(QStringLiteral("Kurs NBP")));
    }
}

TEST(InvoicePdfContent, printsAnOverpaymentAsARefundWithoutMinus) {
    InvoiceDocument document = pdfTestInvoice();
    document.lines = {pdfLine(QStringLiteral("Usługa"), 1000, QStringLiteral("usł."), 40000,
                              QStringLiteral("0"))};
    document.payments = json::array{json::object{{"date", "2026-03-05"}, {"amount", 50000}}};
    const QStringList texts = paragraphs(invoicePdfContent(document, kToday));
    EXPECT_TRUE(texts.contains(QStringLiteral("Rozliczono: 500,00 PLN")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Do zwrotu: 100,00 PLN")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Status: Do zwrotu")));
}

TEST(InvoicePdfContent, describesOffsetsAndLeavesOutTheTableWhenOnlyOffsetsExist) {
    InvoiceDocument document = pdfTestInvoice();
    document.payments =
        json::array{json::object{{"date", "2026-03-05"}, {"amount", 1000}, {"type", "offset"}}};
    const QList<InvoicePdfBlock> onlyOffset = invoicePdfContent(document, kToday);
    EXPECT_TRUE(paragraphs(onlyOffset)
                    .contains(QStringLiteral("Rozliczenie korektą — bez przepływu pieniędzy.")));
    EXPECT_EQ(tables(onlyOffset).size(), 2);

    document.payments.push_back(
        json::object{{"date", "2026-03-06"}, {"amount", 500}, {"type", "opening"}});
    document.payments.push_back(json::object{{"date", "2026-03-07"}, {"amount", -200}});
    const QList<InvoicePdfBlock> mixed = invoicePdfContent(document, kToday);
    EXPECT_FALSE(paragraphs(mixed).contains(
        QStringLiteral("Rozliczenie korektą — bez przepływu pieniędzy.")));
    const QList<PdfTable> found = tables(mixed);
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(
        found[2].rows,
        (QList<QStringList>{{QStringLiteral("05.03.2026"), QStringLiteral("10,00"),
                             QStringLiteral("Rozliczenie korektą (bez przepływu pieniędzy)")},
                            {QStringLiteral("06.03.2026"), QStringLiteral("5,00"),
                             QStringLiteral("Wpłata ze zlecenia — data techniczna przeniesienia")},
                            {QStringLiteral("07.03.2026"), QStringLiteral("-2,00"),
                             QStringLiteral("Wpłata / zwrot")}}));
    // The payments table is guarded against starting at the foot of a page.
    qsizetype guard = -1;
    for (qsizetype i = 0; i < mixed.size(); ++i) {
        if (std::holds_alternative<PdfSpaceGuard>(mixed.at(i))) guard = i;
    }
    ASSERT_GE(guard, 0);
    EXPECT_EQ(std::get<PdfSpaceGuard>(mixed.at(guard)).height, 80);
    EXPECT_EQ(std::get<PdfGap>(mixed.at(guard + 1)).height, 10);
    EXPECT_TRUE(std::holds_alternative<PdfTable>(mixed.at(guard + 2)));
}

TEST(InvoicePdfContent, listsBeforeAndAfterLinesOfACorrectedFinalInvoice) {
    InvoiceDocument correction = pdfTestInvoice();
    correction.kind = QStringLiteral("correction");
    correction.originalNumber = QStringLiteral("FK/1/2026");
    correction.settlement["originalKind"] = "final";
    correction.settlement["originalContractLines"] = json::array{invoiceLineToJson(pdfLine(
        QStringLiteral("Bramy"), 1000, QStringLiteral("szt."), 100000, QStringLiteral("23")))};
    correction.settlement["contractLines"] = json::array{invoiceLineToJson(pdfLine(
        QStringLiteral("Bramy"), 2000, QStringLiteral("szt."), 100000, QStringLiteral("23")))};
    const QList<PdfTable> found = tables(invoicePdfContent(correction, kToday));
    ASSERT_EQ(found[0].rows.size(), 2);
    EXPECT_EQ(found[0].rows[0].at(0), QStringLiteral("Przed korektą — Bramy"));
    EXPECT_EQ(found[0].rows[1].at(0), QStringLiteral("Po korekcie — Bramy"));
    EXPECT_EQ(found[0].rows[1].at(1), QStringLiteral("2"));
    // The summary is the correction's own lines.
    EXPECT_EQ(found[1].rows.size(), 3);
    EXPECT_EQ(found[1].rows[0].at(1), QStringLiteral("900,00"));
}

TEST(InvoicePdfContent, decodesAPngOrJpegLogoAndRefusesAnythingElse) {
    InvoiceDocument document = pdfTestInvoice();
    for (const char* format : {"PNG", "JPG"}) {
        document.extras["logo"] = base::toJsonString(base64Png(format));
        EXPECT_EQ(invoicePdfHeader(document).logo.size(), QSize(40, 20)) << format;
    }
    for (const QString& bad : {QStringLiteral("not base64 !"), base64Png("BMP"),
                               QString::fromLatin1(QByteArray("plain text").toBase64())}) {
        document.extras["logo"] = base::toJsonString(bad);
        try {
            (void)invoicePdfHeader(document);
            ADD_FAILURE() << bad.left(20).toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.userMessage(),
                      QStringLiteral("Logo dokumentu nie jest obrazem PNG ani JPEG."));
        }
    }
}

TEST(InvoicePdfContent, failsOnAnUnreadableDate) {
    InvoiceDocument document = pdfTestInvoice();
    document.dueDate = QStringLiteral("16.03.2026");
    EXPECT_THROW((void)invoicePdfContent(document, kToday), AppError);
    document = pdfTestInvoice();
    document.payments = json::array{json::object{{"date", ""}, {"amount", 100}}};
    EXPECT_THROW((void)invoicePdfContent(document, kToday), AppError);
}

TEST(InvoicePdfContent, titlesEveryKind) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"invoice", "Faktura VAT"},           {"proforma", "Proforma"},
        {"correction", "Faktura korygująca"}, {"advance", "Faktura zaliczkowa"},
        {"final", "Faktura końcowa"},         {"other", "Faktura VAT"},
    };
    for (const auto& [kind, title] : cases) {
        InvoiceDocument document = pdfTestInvoice();
        document.kind = QString::fromLatin1(kind);
        EXPECT_EQ(invoiceKindTitle(document), QString::fromUtf8(title)) << kind;
    }
    InvoiceDocument proforma = pdfTestInvoice();
    proforma.kind = QStringLiteral("proforma");
    proforma.convertedTo = QStringLiteral("invoice-2");
    proforma.convertedNumber = QStringLiteral("FV/0002/2026");
    const QStringList texts = paragraphs(invoicePdfContent(proforma, kToday));
    EXPECT_TRUE(texts.contains(QStringLiteral("Dokument informacyjny — nie jest fakturą VAT.")));
    EXPECT_TRUE(
        texts.contains(QStringLiteral("Przekształcona w FV/0002/2026 — nie opłacaj ponownie.")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Status: Przekształcona")));
    EXPECT_TRUE(texts.contains(
        nbsp("Saldo przy przekształceniu (dalsze wpłaty na fakturze): 1_177,10 PLN")));
}

}  // namespace
}  // namespace korvina::invoices
