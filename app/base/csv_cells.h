#pragma once

#include <QString>
#include <QStringView>

namespace korvina::base {

// Where a spreadsheet starts reading a cell as a formula.
enum class FormulaLead {
    // Only the first character counts: "=", "+", "-", "@", a tab or a carriage return.
    FirstCharacter,
    // White space in front is passed over, then "=", "+", "-" or "@".
    AfterWhitespace,
};

// True when a spreadsheet could take the text for a formula.
[[nodiscard]] bool looksLikeSpreadsheetFormula(QStringView text, FormulaLead lead);

// One quoted CSV cell: "'" in front when looksLikeSpreadsheetFormula, every double quote
// doubled, the whole in double quotes.
[[nodiscard]] QString guardedCsvCell(const QString& text, FormulaLead lead);
// The same without the guard, for cells that hold numbers.
[[nodiscard]] QString quotedCsvCell(const QString& text);

// The shortest text that reads back to the same value, with "." and at least one digit after
// it, never in exponent form (12 → "12.0", 2.5 → "2.5", -12.5 → "-12.5").
[[nodiscard]] QString shortestDecimalText(double value);

}  // namespace korvina::base
