#pragma once

#include "app/base/json.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>

namespace korvina::invoices {

inline constexpr qint64 kLogoSourceMaxBytes = 10000000;
inline constexpr std::int64_t kLogoSourceMaxPixels = 16000000;
inline constexpr qsizetype kLogoPngMaxBytes = 50000;
inline constexpr int kLogoMaxSide = 512;

// The shop's logo as a small PNG: the pixel count is read from the header before anything is
// decoded; the image is decoded straight at 512, 256, 128 or 64 pixels on its longer side (never
// enlarged) until its PNG has at most 50000 bytes. Throws AppError with the Polish message of
// the limit it breaks; bytes that are no image fail with the decoder's error.
[[nodiscard]] QByteArray prepareInvoiceLogoPng(const QByteArray& source);

// A file the user picked: its size, and its bytes on request.
struct PickedLogoFile {
    qint64 size = 0;
    std::function<QByteArray()> readBytes{};
};

// What the register screen lends to "Logo lakierni na fakturach".
struct InvoiceLogoScreen {
    // The chooser for the given extensions; none when cancelled.
    std::function<QCoro::Task<std::optional<PickedLogoFile>>(QStringList)> pickFile{};
    // updateInvoiceSettings against the screen's copy.
    std::function<QCoro::Task<void>(json::object)> updateSettings{};
    std::function<void(QString)> showSnack{};
};

// The tool action: the chooser, the size check, the PNG, then `invoiceLogo` (base64) through
// updateSettings. A cancel ends quietly; failures pass on for the action runner to show.
[[nodiscard]] QCoro::Task<void> chooseInvoiceLogo(InvoiceLogoScreen screen);

}  // namespace korvina::invoices
