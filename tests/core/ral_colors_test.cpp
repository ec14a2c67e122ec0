#include "app/core/ral_colors.h"

#include <gtest/gtest.h>

namespace korvina::orders {
namespace {

TEST(RalTable, holdsTheCollectionInOrderFullyOpaque) {
    const auto table = core::ralColorTable();
    ASSERT_EQ(table.size(), 212u);
    EXPECT_EQ(table.front().key(), QStringLiteral("RAL 1000"));
    int perGroup[10] = {};
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].argb >> 24, 0xFFu) << table[i].number;
        if (i > 0) {
            EXPECT_LT(table[i - 1].number, table[i].number);
        }
        ++perGroup[table[i].number / 1000];
    }
    const int expected[10] = {0, 30, 13, 25, 12, 24, 36, 38, 20, 14};
    for (int g = 1; g < 10; ++g) EXPECT_EQ(perGroup[g], expected[g]) << g;
}

TEST(RalTable, lookupByColourText) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> argb;
    };
    const Case cases[] = {
        {"RAL 1000", 0xFFBEBD7F},
        {"RAL 1026", 0xFFFFFF00},
        {"ral 3000 mat", 0xFFAF2B1E},
        {"5002", 0xFF20214F},
        {"RAL-5005", 0xFF1E2460},
        {"9016 mat", 0xFFF6F6F6},
        {"RAL 9999", std::nullopt},
        {"grafit", std::nullopt},
        {"RAL 5000", std::nullopt},
        // Digits touching letters are no stand-alone group.
        {"ral9016", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::ralColorOf(QString::fromUtf8(c.text)), c.argb) << c.text;
}

TEST(RalTable, normalisesColourTexts) {
    const std::pair<const char*, const char*> cases[] = {
        {"ral 9005 mat", "RAL 9005"},
        {"RAL-7016", "RAL 7016"},
        {"7016", "RAL 7016"},
        {"RAL7016", "RAL7016"},
        {"12345", "12345"},
        {"  antracyt ", "ANTRACYT"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(core::normaliseRalColour(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    }
    EXPECT_EQ(core::ralSwatchTooltip(QStringLiteral("grafit"), {}), QStringLiteral("GRAFIT"));
    EXPECT_EQ(core::ralSwatchTooltip(QStringLiteral("RAL 9016 połysk"), QStringLiteral("gładka")),
              QStringLiteral("RAL 9016 • gładka"));
    EXPECT_TRUE(core::isRalColorName(QStringLiteral("RAL 9016")));
    EXPECT_FALSE(core::isRalColorName(QStringLiteral("ral 9016")));
}

TEST(RalPicker, searchesByDigitsAnywhere) {
    EXPECT_EQ(core::buildRalPickerList(QStringLiteral("abc")).size(), 212);
    EXPECT_EQ(core::buildRalPickerList({}).size(), 212);

    const QStringList seventy = core::buildRalPickerList(QStringLiteral("RAL 70"));
    ASSERT_EQ(seventy.size(), 38);
    EXPECT_EQ(seventy.front(), QStringLiteral("RAL 7000"));
    EXPECT_EQ(seventy.back(), QStringLiteral("RAL 7048"));

    const QStringList ninety = core::buildRalPickerList(QStringLiteral("90"));
    ASSERT_EQ(ninety.size(), 14);
    EXPECT_EQ(ninety.front(), QStringLiteral("RAL 9001"));
    EXPECT_EQ(ninety.back(), QStringLiteral("RAL 9023"));

    const QStringList ten = core::buildRalPickerList(QStringLiteral("10"));
    EXPECT_TRUE(ten.contains(QStringLiteral("RAL 1000")));
    EXPECT_TRUE(ten.contains(QStringLiteral("RAL 9010")));
    EXPECT_FALSE(ten.contains(QStringLiteral("RAL 9016")));
}

}  // namespace
}  // namespace korvina::orders
