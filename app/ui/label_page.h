#pragma once

#include <QFont>
#include <QPageLayout>
#include <QString>

class QPainter;
class QPdfWriter;

namespace korvina::ui {

// The 50 × 50 mm label page the order and batch labels share, in points, with 2 mm margins.
inline constexpr double kLabelPagePoints = 141.73228346456693;
inline constexpr double kLabelMarginPoints = 5.669291338582678;
inline constexpr double kLabelQrPoints = 68.03149606299213;  // 24 mm
inline constexpr double kLabelQrPaddingPoints = 12.0;
// The width inside the margins.
inline constexpr double kLabelContentPoints = kLabelPagePoints - 2 * kLabelMarginPoints;

// The paper a label is printed on: 50 × 50 mm without margins, so the printer neither scales
// the page onto other paper nor adds margins of its own.
[[nodiscard]] QPageLayout labelPrintPageLayout();

// Sets up a PDF writer for one label page: points as units, 50 × 50 mm with 2 mm margins.
void setUpLabelWriter(QPdfWriter& writer, const QString& title);

// The family of the font the program ships ("assets/fonts/NotoSans.ttf"); throws AppError when
// it cannot be loaded.
[[nodiscard]] QString labelFontFamily();
// The order label's bold font, from the installed fonts: the shipped file has no bold face, and
// a bold drawn over it would double every letter of the PDF's text. DejaVu (always installed)
// stands in where Noto Sans is missing.
[[nodiscard]] QFont labelFont(double points);
// The shipped font at its regular weight.
[[nodiscard]] QFont shippedLabelFont(double points);

// Draws one line centred in `width` at `top`, scaled down as a whole when it is wider than
// `width`; returns the height it took.
double drawFittedLabelLine(QPainter& painter, const QString& text, QFont font, double top,
                           double width);

}  // namespace korvina::ui
