#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;

namespace korvina {

// How much of a QR code may be damaged and still read; Low leaves the most room for data.
enum class QrErrorCorrection { Low, Medium };

// The modules of a QR code (libqrencode), row by row; true is dark.
struct QrCode {
    int size = 0;  // modules per side
    QVector<bool> modules;

    [[nodiscard]] bool dark(int x, int y) const { return modules[y * size + x]; }
};

// Encodes the text as UTF-8. Throws AppError when it cannot be encoded.
[[nodiscard]] QrCode encodeQrCode(const QString& text,
                                  QrErrorCorrection level = QrErrorCorrection::Medium);

// Paints the code with square modules black on white, filling `area` (the caller keeps the
// quiet zone around it).
void paintQrCode(QPainter& painter, const QRectF& area, const QrCode& code);

// The code as a white square image of `pixels` per side with a quiet margin of `margin`
// pixels on every side.
[[nodiscard]] QImage renderQrImage(const QrCode& code, int pixels, int margin);

}  // namespace korvina
