#pragma once

#include <QString>

#include <cstdint>

namespace korvina::core {

// A decimal typed by the user: every "," counts as ".", surrounding blanks are ignored, and text
// that is not a finite number reads as 0.
[[nodiscard]] double readDecimalInput(const QString& text);

// A price or rate typed by the user, in whole grosze as orders keep it: 12,345 reads 12.35.
[[nodiscard]] double readMoneyInput(const QString& text);

// A whole number typed by the user (a piece count); anything else reads as 0.
[[nodiscard]] int readWholeInput(const QString& text);

// `value` with a fixed number of decimals and "." as separator, never "-0.00"; halves round
// away from zero as money is stored (roundToGrosze).
[[nodiscard]] QString formatDecimal(double value, int decimals);

// Money as whole grosze, rounded as roundToGrosze rounds (half away from zero), so sums
// and comparisons of amounts are exact.
[[nodiscard]] std::int64_t toGrosze(double zloty);
[[nodiscard]] double fromGrosze(std::int64_t grosze);

}  // namespace korvina::core
