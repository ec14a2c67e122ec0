// The order label: one 50 × 50 mm PDF page whose QR code reads back as the order's payload, the
// PNG for label printers, and what printing and sharing hand to the platform.
#include "app/orders/order_label_export.h"
#include "app/orders/order_label_pdf.h"
#include "app/orders/order_qr.h"
#include "app/platform/app_error.h"
#include "app/platform/barcode_scanner.h"
#include "app/platform/pdf_engine.h"
#include "tests/support/fake_platform.h"
#include "tests/support/wait.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace korvina::orders {
namespace {

const QString kCompany = QStringLiteral("5A0E8F2C-1B3D-4E5F-8A9B-0C1D2E3F4A5B");

core::Order labelledOrder() {
    core::Order o;
    o.id = QStringLiteral("0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0");
    o.number = QStringLiteral("ZL/2026/0042");
    return o;
}

TEST(OrderLabel, isOne50mmPageWhoseQrReadsBackAsThePayload) {
    const QByteArray pdf = buildOrderLabelPdf(labelledOrder(), kCompany);
    const PdfReader reader(pdf);
    ASSERT_EQ(reader.pageCount(), 1);
    // Qt's PDF writer keeps the page box in whole points: 142 pt is 50.09 mm.
    EXPECT_NEAR(reader.pageSizePoints(0).width(), kLabelPagePoints, 0.5);
    EXPECT_NEAR(reader.pageSizePoints(0).height(), kLabelPagePoints, 0.5);
    const QString text = reader.pageText(0);
    EXPECT_TRUE(text.contains(QStringLiteral("Korvina"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ZL/2026/0042"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Skanuj QR"))) << text.toStdString();

    const QImage png = QImage::fromData(renderPdfPagePng(pdf), "PNG");
    // 50 mm at 300 dpi.
    EXPECT_GE(png.width(), 590);
    EXPECT_EQ(png.width(), png.height());
    const auto decoded = decodeBarcodeImage(png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, buildOrderQrPayload(kCompany, labelledOrder().id));
    EXPECT_EQ(parseOrderQrPayload(*decoded, kCompany), labelledOrder().id.toLower());
}

TEST(OrderLabel, anOrderWithoutAnIdentifierHasNoLabel) {
    core::Order o = labelledOrder();
    o.id = QStringLiteral("local-7");
    try {
        (void)buildOrderLabelPdf(o, kCompany);
        FAIL() << "built a label";
    } catch (const AppError& e) {
        EXPECT_EQ(e.userMessage(), QStringLiteral("Nieprawidłowy identyfikator zlecenia."));
    }
}

TEST(OrderLabel, printsOnLabelPaperAndSharesNamedFiles) {
    test::FakePlatform platform;
    test::waitFor(
        exportOrderLabel(platform.registry, labelledOrder(), kCompany, LabelExport::print));
    ASSERT_EQ(platform.printer->printed.size(), 1);
    EXPECT_EQ(platform.printer->jobNames.front(), QStringLiteral("Etykieta zlecenia"));
    const QPageLayout layout = platform.printer->layouts.front();
    EXPECT_TRUE(layout.pageSize().size(QPageSize::Millimeter).toSize() == QSize(50, 50));
    EXPECT_TRUE(layout.margins().isNull());
    EXPECT_EQ(PdfReader(platform.printer->printed.front()).pageCount(), 1);

    struct Case {
        LabelExport mode;
        const char* suffix;
        const char* magic;
    };
    for (const Case& c :
         {Case{LabelExport::pdf, ".pdf", "%PDF"}, Case{LabelExport::png, ".png", "\x89PNG"}}) {
        test::waitFor(exportOrderLabel(platform.registry, labelledOrder(), kCompany, c.mode));
        const QString path = platform.share->sharedFiles.back().front();
        EXPECT_EQ(QFileInfo(path).fileName(),
                  QStringLiteral("Korvina-") + labelledOrder().id + QString::fromLatin1(c.suffix));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().startsWith(c.magic));
    }
}

}  // namespace
}  // namespace korvina::orders
