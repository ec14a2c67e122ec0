#include "app/stock/stock_numbers.h"
#include "app/core/ral_colors.h"

#include <gtest/gtest.h>

#include <limits>

namespace korvina::stock {
namespace {

TEST(StockNumbers, typedDecimalsReadOrAreRefusedButNeverBecomeZero) {
    EXPECT_EQ(parseDecimalText(QStringLiteral("12,5")), 12.5);
    EXPECT_EQ(parseDecimalText(QStringLiteral(" 7.25 ")), 7.25);
    EXPECT_EQ(parseDecimalText(QStringLiteral("-3")), -3.0);
    for (const char* bad : {"", "  ", "abc", "12,5kg", "1 000", "inf", "nan", "1e999"})
        EXPECT_EQ(parseDecimalText(QString::fromUtf8(bad)), std::nullopt) << bad;
}

TEST(StockNumbers, fixedAndShortestTexts) {
    EXPECT_EQ(formatFixed(25, 1), QStringLiteral("25.0"));
    EXPECT_EQ(formatFixed(-0.001, 1), QStringLiteral("0.0"));
    EXPECT_EQ(formatFixed(18.4, 2), QStringLiteral("18.40"));
    EXPECT_EQ(formatShortestDecimal(25), QStringLiteral("25.0"));
    EXPECT_EQ(formatShortestDecimal(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(formatShortestDecimal(0.1 + 0.2), QStringLiteral("0.30000000000000004"));
}

TEST(StockNumbers, ralColoursAreNormalised) {
    const std::pair<const char*, const char*> cases[] = {
        {"ral 9005 mat", "RAL 9005"},
        {"RAL-7016", "RAL 7016"},
        {"7016", "RAL 7016"},
        {"RAL7016", "RAL7016"},
        {"12345", "12345"},
        {"  antracyt ", "ANTRACYT"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(core::normaliseRalColour(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

}  // namespace
}  // namespace korvina::stock
