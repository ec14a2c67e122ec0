#include "app/base/csv_cells.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvina::base {

TEST(CsvCells, theTwoFormulaLeadsDifferOnlyInLeadingWhiteSpaceAndControls) {
    struct Case {
        QString text;
        bool firstCharacter;
        bool afterWhitespace;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("=1"), true, true},        {QStringLiteral("@x"), true, true},
        {QStringLiteral(" =1"), false, true},      {QStringLiteral(" \t +48"), false, true},
        {QStringLiteral("\u00a0-5"), false, true}, {QStringLiteral("\tx"), true, false},
        {QStringLiteral("\r"), true, false},       {QStringLiteral("   "), false, false},
        {QStringLiteral("a=b"), false, false},     {QString(), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(looksLikeSpreadsheetFormula(c.text, FormulaLead::FirstCharacter),
                  c.firstCharacter)
            << c.text.toStdString();
        EXPECT_EQ(looksLikeSpreadsheetFormula(c.text, FormulaLead::AfterWhitespace),
                  c.afterWhitespace)
            << c.text.toStdString();
    }
    EXPECT_EQ(guardedCsvCell(QStringLiteral("  +\"a\""), FormulaLead::AfterWhitespace),
              QStringLiteral("\"'  +\"\"a\"\"\""));
    EXPECT_EQ(quotedCsvCell(QStringLiteral("-12.5")), QStringLiteral("\"-12.5\""));
}

}  // namespace korvina::base
