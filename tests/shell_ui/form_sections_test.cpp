#include "app/ui/billed_service_section.h"
#include "app/ui/paint_maker_logo_badge.h"
#include "app/ui/paint_swatch.h"
#include "app/ui/priced_service_section.h"
#include "app/ui/section_page.h"
#include "app/ui/theme.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtMath>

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

    // Drawn: the truck in the accent colour on its tint; an SVG logo rendered as a vector at any
    // size (its red fills the middle of a small and a large badge); a picture logo drawn as well.
    const auto drawn = [](const std::optional<ui::PaintMakerLogo>& maker, int size) {
        ui::PaintMakerLogoBadge badge(maker, size);
        badge.resize(size, size);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        badge.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    const QImage truck = drawn(std::nullopt, 50);
    int accentPixels = 0;
    for (int y = 0; y < truck.height(); ++y)
        for (int x = 0; x < truck.width(); ++x)
            if (truck.pixelColor(x, y).rgb() == ui::theme::accent.rgb()) ++accentPixels;
    EXPECT_GT(accentPixels, 10);
    EXPECT_EQ(truck.pixelColor(2, 25).alpha(), qRound(255 * 0.10));

    QTemporaryDir dir;
    const QString svgPath = dir.filePath(QStringLiteral("logo.svg"));
    QFile svgFile(svgPath);
    ASSERT_TRUE(svgFile.open(QIODevice::WriteOnly));
    svgFile.write(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4" viewBox="0 0 4 4">)"
        R"(<rect x="1" y="1" width="2" height="2" fill="#FF0000"/></svg>)");
    svgFile.close();
    for (const int size : {50, 400}) {
        const QImage logo = drawn(ui::PaintMakerLogo{QStringLiteral("Tiger"), svgPath}, size);
        EXPECT_EQ(logo.pixelColor(size / 2, size / 2).rgb(), QColor(Qt::red).rgb()) << size;
        // A vector stays sharp: the red square is half the inner box wide, with at most an
        // antialiased pixel on each side.
        const double margin =
            ui::paintMakerBadgeLook(ui::PaintMakerLogo{QStringLiteral("Tiger"), svgPath}, size)
                .innerMargin;
        int red = 0;
        for (int x = 0; x < size; ++x)
            if (logo.pixelColor(x, size / 2).rgb() == QColor(Qt::red).rgb()) ++red;
        EXPECT_GE(red, qFloor((size - 1 - 2 * margin) / 2) - 2) << size;
    }
    const QString pngPath = dir.filePath(QStringLiteral("logo.png"));
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(pngPath));
    EXPECT_EQ(
        drawn(ui::PaintMakerLogo{QStringLiteral("Axalta"), pngPath}, 50).pixelColor(25, 25).rgb(),
        QColor(Qt::blue).rgb());
}

// Segments are touch targets like every button: 48 px high under the program's theme, in each
// section and on the sign-in switch.
TEST(FormSectionsTest, segmentsAreFortyEightPixelsHigh) {
    ui::applyLightTheme(*qApp);
    // The sections take over their fields.
    ui::BilledServiceSection billed(QStringLiteral("Piaskowanie"), QString(), QString(),
                                    new QLineEdit, new QLineEdit, {});
    billed.setState(true, core::BillingMode::perHour);
    ui::PricedServiceSection priced({QStringLiteral("Za m²"), QStringLiteral("Za sztukę")}, {},
                                    new QLineEdit, {});
    for (QWidget* w : {static_cast<QWidget*>(&billed), static_cast<QWidget*>(&priced)}) {
        w->show();
        QCoreApplication::processEvents();
        int segments = 0;
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            if (b->property("styleRole").toString() != QLatin1String("segment")) continue;
            ++segments;
            EXPECT_GE(b->height(), 48) << b->text().toStdString();
        }
        EXPECT_EQ(segments, 2);
    }
    qApp->setStyleSheet(QString());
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
