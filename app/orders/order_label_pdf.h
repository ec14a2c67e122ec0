#pragma once

#include "app/core/records/order.h"
#include "app/ui/label_page.h"

#include <QByteArray>
#include <QString>

namespace korvina::orders {

// The label page: 50 × 50 mm in points, with 2 mm margins.
using ui::kLabelMarginPoints;
using ui::kLabelPagePoints;
using ui::kLabelQrPaddingPoints;
using ui::kLabelQrPoints;
// PNG labels for mini printers: fine enough that every QR module spans several pixels.
inline constexpr int kLabelPngDpi = 300;

// The order's label as one PDF page: "Korvina", the order number (fitted to the width), the
// QR code of the order within the company and "Zlecenia / Skanuj QR". Throws AppError
// ("Nieprawidłowy identyfikator zlecenia.") when an id is no identifier.
[[nodiscard]] QByteArray buildOrderLabelPdf(const core::Order& order, const QString& companyId);

// The first page of a PDF rendered at `dpi` and encoded as PNG. Throws AppError when the bytes
// are no PDF.
[[nodiscard]] QByteArray renderPdfPagePng(const QByteArray& pdf, int dpi = kLabelPngDpi);

}  // namespace korvina::orders
