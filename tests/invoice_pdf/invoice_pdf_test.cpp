#include "app/invoices/output/invoice_pdf.h"
#include "app/invoices/output/invoice_pdf_painter.h"
#include "app/invoices/output/transfer_code.h"
#include "app/platform/app_error.h"
#include "app/platform/barcode_scanner.h"
#include "app/platform/pdf_engine.h"
#include "tests/invoice_pdf/invoice_pdf_test_support.h"
#include "tests/support/wait.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

namespace korvina::invoices {
namespace {

// Extracted text with every run of white space (line ends, no-break spaces) as one space.
QString flat(const QString& text) {
    QString spaced = text;
    spaced.replace(QChar(0x00A0), QLatin1Char(' '));
    return spaced.simplified();
}

QString pageText(const PdfReader& reader, int page) {
    return flat(reader.pageText(page));
}

QString allText(const PdfReader& reader) {
    QString text;
    for (int page = 0; page < reader.pageCount(); ++page) text += pageText(reader, page) + u' ';
    return text;
}

TEST(InvoicePdf, holdsTheNumberPartiesLinesTotalsAndAmountDueAsText) {
    const QByteArray pdf = writeInvoicePdf(pdfTestInvoice(), kToday);
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    const PdfReader reader(pdf);
    ASSERT_GE(reader.pageCount(), 1);
    EXPECT_NEAR(reader.pageSizePoints(0).width(), InvoicePdfLayout::pageWidth, 1);
    EXPECT_NEAR(reader.pageSizePoints(0).height(), InvoicePdfLayout::pageHeight, 1);
    const QString text = allText(reader);
    for (const char* expected :
         {"Faktura VAT FV/0001/2026", "Lakiernia Proszkowa Żółw Sp. z o.o.",
          "ul. Źródlana 5, 30-001 Kraków", "NIP: 1234563218", "Ślusarstwo Gęś i Syn",
          "ul. Łąkowa 12, 60-100 Poznań", "NIP: 5260250274", "Malowanie proszkowe bram — RAL 7016",
          "Piaskowanie elementów stalowych", "Zażółć gęślą jaźń — transport", "120,00 netto",
          "12,5%", "m²",
          // per-rate summary: rate, net, VAT, gross
          "23% 900,00 207,00 1 107,00", "8% 157,50 12,60 170,10", "zw 100,00 0,00 100,00",
          "Razem brutto: 1 377,10 PLN", "Rozliczono: 200,00 PLN", "Pozostało: 1 177,10 PLN",
          "Kod do przelewu: 1 177,10 PLN", "05.03.2026 200,00 Przedpłata gotówką",
          "Uwagi: Odbiór własny w piątek.", "Korvina • 1/",
          "KSeF TEST — PDF nie potwierdza przyjęcia przez KSeF."}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }
}

TEST(InvoicePdf, embedsTheFontItShipsWith) {
    const QByteArray pdf = writeInvoicePdf(pdfTestInvoice(), kToday);
    // A subset of the TrueType font travels inside the file.
    EXPECT_TRUE(pdf.contains("/FontFile2"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/BaseFont\\s*/([A-Z]{6}\\+)?NotoSans"))
                    .match(QString::fromLatin1(pdf))
                    .hasMatch());
}

TEST(InvoicePdf, printsATransferCodeThatReadsBackAsTheCodeText) {
    const InvoiceDocument document = pdfTestInvoice();
    const QList<QImage> pages = renderPdfPagesOnWhite(writeInvoicePdf(document, kToday), 200);
    QStringList decoded;
    for (const QImage& page : pages) {
        if (const std::optional<QString> text = decodeBarcodeImage(page)) decoded.append(*text);
    }
    EXPECT_EQ(decoded, QStringList{paymentTransferCode(document).value()});
    // Error correction L keeps the modules of the 86-point code large.
    const QImage gray = pages.first().convertToFormat(QImage::Format_Grayscale8);
    const ZXing::Result result = ZXing::ReadBarcode(
        ZXing::ImageView(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                         static_cast<int>(gray.bytesPerLine())),
        ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    EXPECT_EQ(result.ecLevel(), "L");

    InvoiceDocument cash = document;
    cash.method = QStringLiteral("Gotówka");
    for (const QImage& page : renderPdfPagesOnWhite(writeInvoicePdf(cash, kToday), 200))
        EXPECT_FALSE(decodeBarcodeImage(page).has_value());
}

TEST(InvoicePdf, carriesHeaderFooterAndTableHeaderOnEveryPageOfALongInvoice) {
    InvoiceDocument document = pdfTestInvoice();
    document.lines.clear();
    for (int i = 1; i <= 60; ++i) {
        document.lines.append(pdfLine(QStringLiteral("Pozycja numer %1").arg(i, 2, 10, QChar('0')),
                                      1000, QStringLiteral("szt."), 1000 * i,
                                      i % 2 ? QStringLiteral("23") : QStringLiteral("8")));
    }
    const PdfReader reader(writeInvoicePdf(document, kToday));
    const int pages = reader.pageCount();
    ASSERT_GE(pages, 2);
    for (int page = 0; page < pages; ++page) {
        const QString text = pageText(reader, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Korvina • %1/%2").arg(page + 1).arg(pages)))
            << page;
        EXPECT_TRUE(text.contains(QStringLiteral("KSeF TEST — PDF nie potwierdza"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("FV/0001/2026"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Lakiernia Proszkowa Żółw"))) << page;
    }
    // The lines table runs over the first break and shows its header row again.
    // PDFium may drop the spaces of the small centred header.
    const QString second = pageText(reader, 1);
    EXPECT_TRUE(
        QString(second).remove(QLatin1Char(' ')).contains(QStringLiteral("Nazwausługi/towaru")));
    EXPECT_TRUE(second.contains(QStringLiteral("Pozycja numer 60")) ||
                pageText(reader, 2).contains(QStringLiteral("Pozycja numer 60")));
    const QString text = allText(reader);
    for (int i = 1; i <= 60; ++i) {
        const QString name = QStringLiteral("Pozycja numer %1").arg(i, 2, 10, QChar('0'));
        EXPECT_EQ(text.count(name), 1) << i;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Pozostało:")));
}

TEST(InvoicePdf, startsTheGuardedBlockOnANewPageOnlyWithLessThanItsRoomLeft) {
    const QString family = loadInvoicePdfFont();
    const InvoicePdfHeader header = invoicePdfHeader(pdfTestInvoice());
    const InvoicePdfPlan empty = planInvoicePdf(header, {}, family);
    const double room = empty.contentBottom - empty.contentTop;
    ASSERT_GT(room, 600);
    for (const auto& [left, expectedPage] :
         std::vector<std::pair<double, int>>{{79, 2}, {80, 1}, {81, 1}}) {
        const QList<InvoicePdfBlock> blocks = {PdfGap{room - left}, PdfSpaceGuard{80},
                                               PdfParagraph{.text = QStringLiteral("Płatności")}};
        const InvoicePdfPlan plan = planInvoicePdf(header, blocks, family);
        EXPECT_EQ(plan.blockPages.at(2), expectedPage) << left;
        EXPECT_EQ(plan.pageCount, expectedPage) << left;
    }
}

TEST(InvoicePdf, buildsOnAWorkerAndRethrowsItsFailureToTheCaller) {
    const QByteArray pdf = test::waitFor(buildInvoicePdf(pdfTestInvoice(), kToday));
    const int pageCount = PdfReader(pdf).pageCount();
    EXPECT_EQ(pageCount, PdfReader(writeInvoicePdf(pdfTestInvoice(), kToday)).pageCount());
    const QList<QImage> pages = test::waitFor(renderInvoicePdfPages(pdf, 50));
    ASSERT_EQ(pages.size(), pageCount);
    // Paper is white, not transparent.
    EXPECT_EQ(pages.first().pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(pages.first().size(), QSize(413, 585));

    InvoiceDocument badLogo = pdfTestInvoice();
    badLogo.extras["logo"] = "not an image";
    EXPECT_THROW((void)test::waitFor(buildInvoicePdf(badLogo, kToday)), AppError);
    EXPECT_THROW((void)test::waitFor(renderInvoicePdfPages(QByteArray("no pdf"), 50)), AppError);
}

TEST(InvoicePdf, refusesAMissingFont) {
    try {
        (void)loadInvoicePdfFont(QStringLiteral(":/assets/fonts/Missing.ttf"));
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.userMessage(), QStringLiteral("Nie udało się wczytać czcionki dokumentu PDF."));
    }
    // Text that is no font.
    EXPECT_THROW((void)loadInvoicePdfFont(QStringLiteral(":/assets/fonts/OFL.txt")), AppError);
}

}  // namespace
}  // namespace korvina::invoices
