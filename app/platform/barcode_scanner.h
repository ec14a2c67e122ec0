#pragma once

#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina {

// Scans a code with the camera; nothing when the user cancels. Throws AppError without a camera.
class BarcodeScanner {
public:
    virtual ~BarcodeScanner() = default;
    virtual QCoro::Task<std::optional<QString>> scan() = 0;
};

// Reads the first QR (or other 2D/1D) code in a picture; nothing when none is found.
[[nodiscard]] std::optional<QString> decodeBarcodeImage(const QImage& image);

}  // namespace korvina
