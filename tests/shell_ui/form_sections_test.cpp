#include "app/ui/billed_service_section.h"
#include "app/ui/paint_maker_logo_badge.h"
#include "app/ui/paint_swatch.h"
#include "app/ui/section_page.h"

#include <gtest/gtest.h>

namespace korvina::shell {
namespace {

TEST(FormSectionsTest, sectionPageWideFromSevenHundredSixty) {
    const auto narrow = ui::sectionPageMetrics(759);
    EXPECT_FALSE(narrow.wide);
    EXPECT_EQ(narrow.padding, 16);
    EXPECT_EQ(narrow.titleSize, 26);
    EXPECT_FALSE(narrow.actionBeside);
    const auto wide = ui::sectionPageMetrics(760);
    EXPECT_TRUE(wide.wide);
    EXPECT_EQ(wide.padding, 32);
    EXPECT_EQ(wide.titleSize, 32);
    EXPECT_TRUE(wide.actionBeside);
}

TEST(FormSectionsTest, billedServiceShowsFieldsByModeOnlyWhileOn) {
    const auto off = ui::billedServiceLayout(false, core::BillingMode::perHour);
    EXPECT_FALSE(off.showsModeChoice || off.showsRate || off.showsHours);
    const auto perArea = ui::billedServiceLayout(true, core::BillingMode::perM2);
    EXPECT_TRUE(perArea.showsModeChoice && perArea.showsRate);
    EXPECT_FALSE(perArea.showsHours);
    EXPECT_EQ(perArea.rateLabel, QStringLiteral("Stawka netto za m² *"));
    EXPECT_EQ(perArea.rateUnit, QStringLiteral("zł/m²"));
    const auto perHour = ui::billedServiceLayout(true, core::BillingMode::perHour);
    EXPECT_TRUE(perHour.showsHours);
    EXPECT_EQ(perHour.rateLabel, QStringLiteral("Stawka netto za godzinę *"));
    EXPECT_EQ(perHour.rateUnit, QStringLiteral("zł/godz."));
}

TEST(FormSectionsTest, badgeDrawsSvgAsVectorAndUnknownAsTruck) {
    const auto unknown = ui::paintMakerBadgeLook(std::nullopt, 50);
    EXPECT_FALSE(unknown.known);
    EXPECT_DOUBLE_EQ(unknown.cornerRadius, 12.0);
    EXPECT_DOUBLE_EQ(unknown.iconSize, 26.0);
    const auto svg = ui::paintMakerBadgeLook(
        ui::PaintMakerLogo{QStringLiteral("Tiger"), QStringLiteral("assets/suppliers/tiger.svg")},
        50);
    EXPECT_TRUE(svg.known && svg.vector);
    EXPECT_DOUBLE_EQ(svg.cornerRadius, 11.0);
    EXPECT_DOUBLE_EQ(svg.innerMargin, 5.0);
    EXPECT_EQ(svg.accessibleName, QStringLiteral("Logo Tiger"));
    const auto png = ui::paintMakerBadgeLook(
        ui::PaintMakerLogo{QStringLiteral("Axalta"), QStringLiteral("assets/suppliers/axalta.png")},
        50);
    EXPECT_FALSE(png.vector);
}

TEST(FormSectionsTest, finishTextureByFinishWords) {
    EXPECT_FALSE(ui::finishTexture(QStringLiteral("Mat")).has_value());
    const auto coarse = ui::finishTexture(QStringLiteral("Struktura GRUBA drobna"));
    ASSERT_TRUE(coarse.has_value());
    EXPECT_DOUBLE_EQ(coarse->spacing, 7.0);
    EXPECT_DOUBLE_EQ(coarse->radius, 1.35);
    const auto fine = ui::finishTexture(QStringLiteral("drobna struktura"));
    ASSERT_TRUE(fine.has_value());
    EXPECT_DOUBLE_EQ(fine->spacing, 3.5);
    EXPECT_DOUBLE_EQ(fine->radius, 0.55);
}

TEST(FormSectionsTest, dotRowsAreStaggeredByHalfASpacing) {
    const auto dots = ui::finishDotCentres(QRectF(0, 0, 15, 15), ui::FinishTexture{7.0, 1.35});
    const QList<QPointF> expected = {{3.5, 3.5}, {10.5, 3.5}, {7, 10.5}, {14, 10.5}};
    EXPECT_EQ(dots, expected);
}

TEST(FormSectionsTest, darkColoursAreEstimatedByLuminance) {
    EXPECT_TRUE(ui::isDarkColour(QColor(0x0A, 0x0A, 0x0A)));
    EXPECT_TRUE(ui::isDarkColour(QColor(0x1E, 0x21, 0x8B)));
    EXPECT_FALSE(ui::isDarkColour(QColor(0xF4, 0xF4, 0xF4)));
    EXPECT_FALSE(ui::isDarkColour(QColor(0xF9, 0xA8, 0x00)));
}

}  // namespace
}  // namespace korvina::shell
