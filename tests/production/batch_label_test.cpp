// The batch label: one 50 × 50 mm page whose QR code reads back as the batch, printed at 100 %.
#include "app/production/batch_label.h"
#include "app/platform/app_error.h"
#include "app/platform/barcode_scanner.h"
#include "app/platform/pdf_engine.h"
#include "app/production/batch_codes.h"
#include "app/production/production_centre.h"
#include "app/ui/label_page.h"
#include "tests/production/production_fixture.h"
#include "tests/support/fake_platform.h"
#include "tests/support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvina::production {
namespace {

const QString kBatch = QStringLiteral("9b2c0e6a-1f3d-4c5e-8a7b-2d4e6f8a0b1c");

TEST(BatchLabel, isOne50mmPageWithItsLinesAndAQrThatReadsBackAsTheBatch) {
    const QByteArray pdf = buildBatchLabelPdf(test::kCompany, kBatch, QStringLiteral("P-12345678"),
                                              QStringLiteral("ZL/2026/0001"), 12);
    const PdfReader reader(pdf);
    ASSERT_EQ(reader.pageCount(), 1);
    // 50 mm is 50 / 25.4 * 72 = 141.7 points; half a point of slack absorbs rounding in the PDF.
    EXPECT_NEAR(reader.pageSizePoints(0).width(), ui::kLabelPagePoints, 0.5);
    EXPECT_NEAR(reader.pageSizePoints(0).height(), ui::kLabelPagePoints, 0.5);
    const QString text = reader.pageText(0);
    for (const char* line :
         {"Korvina / P-12345678", "ZL/2026/0001 / 12 szt.", "Centrum produkcji / Partie i QR"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << text.toStdString();
    EXPECT_TRUE(pdf.contains("NotoSans"));  // the shipped font, whatever is installed
    // Renders the page at 300 dpi, about 591 pixels a side, and decodes the picture. That tests
    // the code as drawn, with its size, contrast and margin, and not just the payload string.
    const auto decoded = decodeBarcodeImage(reader.renderPage(0, 300));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(parseBatchQrPayload(*decoded, test::kCompany), kBatch);
    // An identifier that is no UUID throws, so the caller never gets a PDF whose code cannot be
    // read back.
    EXPECT_THROW((void)buildBatchLabelPdf(test::kCompany, QStringLiteral("batch-1"),
                                          QStringLiteral("P-1"), QString(), 1),
                 AppError);
}

class BatchPrintTest : public test::WorkspaceTest {
protected:
    // The base SetUp has to run first because put works on the workspace prepared there. The batch
    // points to an order that is not stored, which brings out the fallback wording checked below.
    void SetUp() override {
        WorkspaceTest::SetUp();
        put(kBatch, kind::batch, {{"code", "P-1"}, {"orderId", "gone"}, {"quantity", 12.0}});
    }
};

TEST_F(BatchPrintTest, printsOnLabelPaperWithoutMarginsAndNamesAMissingOrderZlecenie) {
    ProductionCentre centre(ws());
    const std::optional<BatchQrView> view = centre.batchQrView(kBatch);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->title, QStringLiteral("Partia P-1"));
    // With no order to look up, the word Zlecenie takes the place of the order number. The printed
    // page uses the same fallback but a slash in place of the bullet.
    EXPECT_EQ(view->line, QStringLiteral("Zlecenie • 12 szt."));
    EXPECT_EQ(view->payload, buildBatchQrPayload(test::kCompany, kBatch));

    korvina::test::FakePdfPrinter printer;
    // Printing is asynchronous and uses the printer through a pointer, so the printer has to
    // outlive the task; waitFor runs it to its end before anything is checked.
    korvina::test::waitFor(centre.printBatchLabel(kBatch, &printer));
    ASSERT_EQ(printer.printed.size(), 1);
    EXPECT_EQ(printer.jobNames.front(), QStringLiteral("Korvina-partia"));
    const QPageLayout layout = printer.layouts.front();
    // toSize rounds to whole millimetres, which hides small errors from converting between units.
    EXPECT_TRUE(layout.pageSize().size(QPageSize::Millimeter).toSize() == QSize(50, 50));
    // The page is exactly as large as the label, so a margin would shift or shrink the code.
    EXPECT_TRUE(layout.margins().isNull());
    EXPECT_TRUE(PdfReader(printer.printed.front())
                    .pageText(0)
                    .contains(QStringLiteral("Zlecenie / 12 szt.")));

    // A batch that is gone by the time of printing: the runner's message, nothing printed.
    QSignalSpy snacks(&centre, &ProductionCentre::snack);
    korvina::test::waitFor(
        centre.printBatchLabel(QStringLiteral("00000000-0000-4000-8000-000000000000"), &printer));
    EXPECT_EQ(printer.printed.size(), 1);
    EXPECT_EQ(snacks.size(), 1);
    // The busy flag has to drop on the failing path as well, not just after a successful print.
    EXPECT_FALSE(centre.isBusy());
}

}  // namespace
}  // namespace korvina::production
