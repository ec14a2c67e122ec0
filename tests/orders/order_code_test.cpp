// The code dialog's reading of typed and pictured codes.
#include "app/orders/order_code.h"
#include "app/orders/order_qr.h"
#include "app/platform/qr_code.h"

#include <gtest/gtest.h>

namespace korvina::orders {
namespace {

// The platform reaches no camera: each hint names what the dialog offers instead, typing, a
// keyboard-like reader and a picture of the label.
TEST(OrderCode, theHintsOfferWhatTheDialogHasAndNoCamera) {
    for (const CodeDialogMode mode : {CodeDialogMode::order, CodeDialogMode::batch}) {
        const QString hint = codeDialogTexts(mode).hint;
        EXPECT_FALSE(hint.contains(QStringLiteral("aparat"), Qt::CaseInsensitive))
            << hint.toStdString();
        for (const char* offer : {"Wpisz", "czytnik", "zdjęcie"})
            EXPECT_TRUE(hint.contains(QString::fromUtf8(offer))) << hint.toStdString();
    }
}

TEST(OrderCode, onlyTheFirstNonEmptySubmitCounts) {
    ScannedCodeSubmit submit;
    EXPECT_EQ(submit.submit(QStringLiteral("   ")), std::nullopt);
    EXPECT_FALSE(submit.handled());
    EXPECT_EQ(submit.submit(QStringLiteral("  ZL/2026/0001 \n")), QStringLiteral("ZL/2026/0001"));
    EXPECT_TRUE(submit.handled());
    // A reader that sends Enter twice.
    EXPECT_EQ(submit.submit(QStringLiteral("ZL/2026/0001")), std::nullopt);
}

TEST(OrderCode, aPictureOfALabelGivesItsPayloadAndAnEmptyPictureNothing) {
    const QString payload =
        buildOrderQrPayload(QStringLiteral("5a0e8f2c-1b3d-4e5f-8a9b-0c1d2e3f4a5b"),
                            QStringLiteral("0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0"));
    const QImage picture = renderQrImage(encodeQrCode(payload), 400, 40);
    EXPECT_EQ(readCodeFromPicture(picture), payload);
    QImage blank(200, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(readCodeFromPicture(blank), std::nullopt);
    EXPECT_EQ(readCodeFromPicture(QImage()), std::nullopt);
}

}  // namespace
}  // namespace korvina::orders
