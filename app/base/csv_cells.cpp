#include "app/base/csv_cells.h"

#include <charconv>
#include <cmath>

namespace korvina::base {

namespace {

bool isFormulaSign(QChar c) {
    return c == u'=' || c == u'+' || c == u'-' || c == u'@';
}

// White space as a spreadsheet's import skips it; U+FEFF counts too.
bool isLeadingSpace(QChar c) {
    return c.isSpace() || c == QChar(0xFEFF);
}

}  // namespace

bool looksLikeSpreadsheetFormula(QStringView text, FormulaLead lead) {
    if (text.isEmpty()) return false;
    if (lead == FormulaLead::FirstCharacter) {
        const QChar first = text.front();
        return isFormulaSign(first) || first == u'\t' || first == u'\r';
    }
    for (const QChar c : text) {
        if (isLeadingSpace(c)) continue;
        return isFormulaSign(c);
    }
    return false;
}

QString quotedCsvCell(const QString& text) {
    QString cell = text;
    cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

QString guardedCsvCell(const QString& text, FormulaLead lead) {
    return quotedCsvCell(looksLikeSpreadsheetFormula(text, lead) ? QLatin1Char('\'') + text : text);
}

QString shortestDecimalText(double value) {
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

}  // namespace korvina::base
