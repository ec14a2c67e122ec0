#pragma once

#include <QString>

#include <optional>

namespace korvina::stock {

// A decimal typed by the user or read from a document: blanks around it ignored, "," taken as
// ".". None for an empty text, a text that is not a number and a non-finite number, so that a
// typo never counts as 0.
[[nodiscard]] std::optional<double> parseDecimalText(const QString& text);

// Why a typed number was refused, for the field named `label`: "Nieprawidłowa wartość w polu
// „<label>”: <text>".
[[nodiscard]] QString invalidNumberMessage(const QString& label, const QString& text);

// `value` with exactly `decimals` decimals and "." as separator, never "-0.0".
[[nodiscard]] QString formatFixed(double value, int decimals);

// The shortest decimal text of `value` with at least one decimal: 25 -> "25.0", 12.5 -> "12.5".
[[nodiscard]] QString formatShortestDecimal(double value);

}  // namespace korvina::stock
