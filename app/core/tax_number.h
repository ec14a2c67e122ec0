#pragma once

#include <QString>

namespace korvina::core {

// The digits of `text` form a valid Polish tax number (NIP): exactly 10 digits whose checksum
// (weights 6, 5, 7, 2, 3, 4, 5, 6, 7, modulo 11) equals the last digit. Other characters
// (dashes, blanks) are ignored.
[[nodiscard]] bool isValidPolishNip(const QString& text);

// Only the digits of `text`.
[[nodiscard]] QString digitsOnly(const QString& text);

}  // namespace korvina::core
