/*
 * Checks barcode decoding by a round trip: a QR code made with libqrencode is painted into an
 * image and must decode to the same text, while a blank and a null image must give no value.
 */
#include "app/platform/barcode_scanner.h"

#include <QImage>
#include <QPainter>

#include <qrencode.h>

#include <gtest/gtest.h>

namespace korvina {
namespace {

// Version 0 lets the library pick the smallest symbol that fits. The payload below is 18 bytes in
// UTF-8, which takes 25 modules a side, so the image is (25 + 2 * 4) * 8 = 264 pixels wide, white
// quiet zone included.
QImage qrImage(const QByteArray& text) {
    QRcode* code = QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M);
    const int scale = 8, margin = 4;
    const int side = (code->width + 2 * margin) * scale;
    QImage img(side, side, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // Bit 0 of a module's byte says whether it is dark; the other bits are flags, hence the mask.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            if (code->data[y * code->width + x] & 1)
                p.fillRect((x + margin) * scale, (y + margin) * scale, scale, scale, Qt::black);
    p.end();
    QRcode_free(code);
    return img;
}

}  // namespace

TEST(BarcodeDecoder, readsQrCodeWithPolishTextAndReportsNoneOnBlank) {
    const QString payload = QStringLiteral("KV1:zażółć:123");
    EXPECT_EQ(decodeBarcodeImage(qrImage(payload.toUtf8())).value_or(QString()), payload);
    QImage blank(200, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_FALSE(decodeBarcodeImage(blank).has_value());
    EXPECT_FALSE(decodeBarcodeImage(QImage()).has_value());
}

}  // namespace korvina
