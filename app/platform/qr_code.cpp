#include "app/platform/qr_code.h"

#include "app/platform/app_error.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace korvina {

QrCode encodeQrCode(const QString& text, QrErrorCorrection level) {
    const QByteArray utf8 = text.toUtf8();
    const QRecLevel ecLevel = level == QrErrorCorrection::Low ? QR_ECLEVEL_L : QR_ECLEVEL_M;
    std::unique_ptr<QRcode, decltype(&QRcode_free)> raw(
        QRcode_encodeString8bit(utf8.constData(), 0, ecLevel), &QRcode_free);
    if (!raw) {
        throw AppError(QStringLiteral("Nie udało się utworzyć kodu QR."),
                       QStringLiteral("qrencode failed for %1 bytes").arg(utf8.size()));
    }
    QrCode code;
    code.size = raw->width;
    code.modules.resize(code.size * code.size);
    for (int i = 0; i < code.modules.size(); ++i) code.modules[i] = (raw->data[i] & 1) != 0;
    return code;
}

void paintQrCode(QPainter& painter, const QRectF& area, const QrCode& code) {
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.fillRect(area, Qt::white);
    if (code.size > 0) {
        const double module = area.width() / code.size;
        painter.setBrush(Qt::black);
        for (int y = 0; y < code.size; ++y) {
            for (int x = 0; x < code.size; ++x) {
                if (!code.dark(x, y)) continue;
                // A hair of overlap, so that antialiased renderers leave no seams.
                painter.drawRect(QRectF(area.left() + x * module, area.top() + y * module,
                                        module * 1.01, module * 1.01));
            }
        }
    }
    painter.restore();
}

QImage renderQrImage(const QrCode& code, int pixels, int margin) {
    QImage image(pixels, pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const double inner = pixels - 2.0 * margin;
    paintQrCode(painter, QRectF(margin, margin, inner, inner), code);
    return image;
}

}  // namespace korvina
