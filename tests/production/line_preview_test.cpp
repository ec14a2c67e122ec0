/*
 * Pins the demo production line from its slot tables to the texts on screen. DemoLineData
 * describes a shift of 16 half-hour slots from 06:00 to 14:00; dayChartPrimitives turns it into a
 * list of drawing steps, and LinePreviewState into tiles, badge, footer and shift composition.
 * Points run from 0 to 16 and slot n is the half hour after point n, so the last slot is 15.
 * Offline values are nullopt and must show as missing, not as zero. The chart tests read
 * coordinates from the list, so nothing is painted.
 */
#include "app/production/day_chart.h"
#include "app/production/demo_line_data.h"
#include "app/production/line_preview_model.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korvina::production {
namespace {

using Kind = ChartPrimitive::Kind;

// Keeps the drawing order, which the tests rely on when they pick a primitive by index or take the
// last one.
QList<ChartPrimitive> ofKind(const QList<ChartPrimitive>& all, Kind kind) {
    QList<ChartPrimitive> out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                 [kind](const ChartPrimitive& p) { return p.kind == kind; });
    return out;
}

QStringList texts(const QList<ChartPrimitive>& all) {
    QStringList out;
    for (const ChartPrimitive& p : ofKind(all, Kind::Text)) out << p.text;
    return out;
}

TEST(DemoLineData, theShiftTotalsOfEachScenarioFollowFromTheSlotTables) {
    struct Case {
        LineScenario scenario;
        int point;
        int pieces;
        double kWh;
    };
    // A total at point n adds up slots 0 to n - 1, so point 0 gives zero. Offline, the slots from
    // 13 on have no value and add nothing: 516 pieces at point 16 is the same total as at point
    // 13.
    const Case cases[] = {
        {LineScenario::Production, 16, 644, 116.8}, {LineScenario::Offline, 16, 516, 95.0},
        {LineScenario::ColorChange, 8, 254, 55.9},  {LineScenario::Stoppage, 11, 342, 71.8},
        {LineScenario::Production, 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        const DemoLineData data(c.scenario);
        SCOPED_TRACE(lineScenarioKey(c.scenario).toStdString() + " at " +
                     demoSlotTime(c.point).toStdString());
        EXPECT_EQ(data.demoPiecesSinceStart(c.point), c.pieces);
        EXPECT_DOUBLE_EQ(data.demoEnergySinceStart(c.point), c.kWh);
    }
    const DemoLineData colour(LineScenario::ColorChange);
    const DemoLineData stoppage(LineScenario::Stoppage);
    // Slots 7 and 8 cover 09:30 to 10:30. The colour change yields no pieces but still uses
    // energy, so its zero is a real figure and not missing data.
    for (int slot : {7, 8}) {
        EXPECT_EQ(colour.demoPiecesInSlot(slot), 0);
        EXPECT_DOUBLE_EQ(colour.demoEnergyInSlot(slot), 5.2);
    }
    // Slots 9 to 11 cover 10:30 to 12:00, the 90 minutes of stoppage that the composition shows
    // further down; slot 12 is production again.
    for (int slot : {9, 10, 11}) {
        EXPECT_EQ(stoppage.productionEventLabel(slot), QStringLiteral("Przestój"));
        EXPECT_DOUBLE_EQ(stoppage.demoEnergyInSlot(slot), 3.2);
    }
    EXPECT_EQ(stoppage.productionEventLabel(12), QStringLiteral("Produkcja"));
    const DemoLineData offline(LineScenario::Offline);
    // The last reading before the link is lost: 182 at 12:30 (183 is the reading at 12:00).
    EXPECT_EQ(offline.demoAirTemperature(12), 183.0);
    // Temperatures belong to points and pieces to slots. Point 13, at 12:30, still has its
    // reading, while slot 13, the half hour after it, has none.
    EXPECT_EQ(offline.demoAirTemperature(13), 182.0);
    EXPECT_EQ(offline.demoAirTemperature(14), std::nullopt);
    EXPECT_EQ(offline.demoPiecesInSlot(13), std::nullopt);
    EXPECT_EQ(offline.productionEventLabel(13), QStringLiteral("Brak danych"));
    EXPECT_EQ(demoSlotTime(0), QStringLiteral("06:00"));
    // 13 half hours are 390 minutes, and 6 h 30 min after 06:00 is 12:30.
    EXPECT_EQ(demoSlotTime(13), QStringLiteral("12:30"));
    EXPECT_EQ(demoSlotTime(16), QStringLiteral("14:00"));
}

TEST(ProductionDayChart, theEnergyScaleAndItsGridFollowTheShiftTotal) {
    struct Case {
        LineScenario scenario;
        QStringList grid;
    };
    // The top of the scale lies just above the shift total and is cut into four equal steps: 116.8
    // kWh gets a top of 120 in steps of 30, and 95.0 kWh gets 100 in steps of 25.
    const Case cases[] = {
        {LineScenario::Production, {"0", "30", "60", "90", "120"}},
        {LineScenario::Offline, {"0", "25", "50", "75", "100"}},
    };
    for (const Case& c : cases) {
        const DemoLineData data(c.scenario);
        const QList<ChartPrimitive> all = dayChartPrimitives(data, 16, DaySeries::Energy, 600, 230);
        const QList<ChartPrimitive> lines = ofKind(all, Kind::Line);
        // b = 230 - 34 = 196; the grid runs from y 196 (0) up to y 24 (the top).
        for (int j = 0; j <= 4; ++j) {
            // The plot is 172 pixels high, so grid lines lie 43 apart: 196, 153, 110, 67 and 24.
            // They have to be the first five lines in the list, ahead of the time line. The right
            // end, 590, is the width of 600 less 10.
            const double y = 196 - j * (196 - 24) / 4.0;
            EXPECT_EQ(lines[j].from, QPointF(45, y));
            EXPECT_EQ(lines[j].to, QPointF(590, y));
            EXPECT_EQ(lines[j].colour, QColor(0xDB, 0xE0, 0xE4));
        }
        QStringList grid;
        // Captions of the grid are told from the unit and the time labels by being right-aligned
        // at x 38, just left of the plot.
        for (const ChartPrimitive& p : ofKind(all, Kind::Text))
            if (p.alignRight && p.from.x() == 38) grid << p.text;
        EXPECT_EQ(grid, c.grid);
    }
    EXPECT_EQ(dayChartScaleTop(DemoLineData(LineScenario::Production), DaySeries::Temperature),
              200);
    EXPECT_EQ(dayChartScaleTop(DemoLineData(LineScenario::Production), DaySeries::Pieces), 60);
}

TEST(ProductionDayChart, theOfflineTemperatureLineEndsAtTheLastReadingAndTheRestIsGrey) {
    const DemoLineData data(LineScenario::Offline);
    const QList<ChartPrimitive> all =
        dayChartPrimitives(data, 16, DaySeries::Temperature, 445, 230);
    // w = 390, so point i stands at 45 + 390 i / 16.
    const QList<ChartPrimitive> path = ofKind(all, Kind::Polyline);
    ASSERT_EQ(path.size(), 1);
    // Points 0 to 13 have readings, which makes 14; the line stops there and does not drop to
    // zero.
    ASSERT_EQ(path[0].points.size(), 14);
    // The first reading is 22 degrees on a scale up to 200: 22 * 172 / 200 = 18.92 pixels above
    // the base at 196, so y is 177.08.
    EXPECT_EQ(path[0].points.front(), QPointF(45, 196 - 22 * 172 / 200.0));
    EXPECT_DOUBLE_EQ(path[0].points.back().x(), 45 + 390 * 13 / 16.0);
    EXPECT_DOUBLE_EQ(path[0].width, 2.5);
    EXPECT_EQ(path[0].colour, QColor(0xFF, 0x70, 0x10));

    const QList<ChartPrimitive> rects = ofKind(all, Kind::Rect);
    ASSERT_EQ(rects.size(), 1);
    // The grey area starts exactly where the line ends, at 45 + 316.875 = 361.875, and reaches the
    // plot's right edge at 435.
    EXPECT_EQ(rects[0].rect, QRectF(QPointF(45 + 390 * 13 / 16.0, 24), QPointF(435, 196)));
    // QColor stores alpha as an integer, so a fraction comes back slightly off and needs a
    // tolerance.
    EXPECT_NEAR(rects[0].colour.alphaF(), 0.35, 0.01);
    // Drawn inside the clip, the notes after it.
    const auto at = [&](Kind k) {
        // Gives the index of the first primitive of a kind; as the list is in drawing order, a
        // smaller index means drawn earlier.
        return std::find_if(all.begin(), all.end(),
                            [k](const ChartPrimitive& p) { return p.kind == k; }) -
               all.begin();
    };
    EXPECT_LT(at(Kind::Clip), at(Kind::Rect));
    EXPECT_LT(at(Kind::Polyline), at(Kind::Unclip));
    // The note sits at y 0, above the plot that starts at 24, so it has to come after the clip is
    // lifted or it would be cut away.
    EXPECT_EQ(all.last().text, QStringLiteral("Brak danych po 12:30"));
    EXPECT_TRUE(all.last().alignRight);
    EXPECT_EQ(all.last().from, QPointF(435, 0));
    EXPECT_EQ(texts(all).first(), QStringLiteral("°C"));
    EXPECT_TRUE(texts(all).contains(QStringLiteral("Czas zmiany")));
    // With complete data there is no grey area at all.
    EXPECT_EQ(ofKind(dayChartPrimitives(DemoLineData(LineScenario::Production), 16,
                                        DaySeries::Temperature, 445, 230),
                     Kind::Rect)
                  .size(),
              0);
}

TEST(ProductionDayChart, piecesNotYetReachedAreFaintAndTheTimeLineStandsAtT) {
    const DemoLineData data(LineScenario::Production);
    // A width of 855 leaves 855 - 45 - 10 = 800 pixels for the plot, so a slot is 50 pixels wide.
    const QList<ChartPrimitive> all = dayChartPrimitives(data, 8, DaySeries::Pieces, 855, 230);
    const QList<ChartPrimitive> bars = ofKind(all, Kind::Rect);
    ASSERT_EQ(bars.size(), 16);
    for (int slot = 0; slot < 16; ++slot) {
        SCOPED_TRACE(slot);
        // At point 8 the slots 0 to 7 are over and drawn solid; slot 8 is just beginning and
        // already counts as not reached.
        EXPECT_NEAR(bars[slot].colour.alphaF(), slot >= 8 ? 0.25 : 1.0, 0.01);
        // A bar fills the middle 70 % of its slot: slot 2 runs from 152.5 to 187.5 and leaves 7.5
        // pixels free on both sides.
        EXPECT_DOUBLE_EQ(bars[slot].rect.left(), 45 + 800 * (slot + 0.15) / 16);
        EXPECT_DOUBLE_EQ(bars[slot].rect.right(), 45 + 800 * (slot + 0.85) / 16);
        EXPECT_DOUBLE_EQ(bars[slot].rect.bottom(), 196);
        EXPECT_DOUBLE_EQ(bars[slot].radius, 2);
    }
    // Slot 2 holds 42 pieces on a scale up to 60: 42 * 172 / 60 = 120.4 pixels, so the top lies at
    // 75.6.
    EXPECT_DOUBLE_EQ(bars[2].rect.top(), 196 - 42 * 172 / 60.0);
    // The time line follows the grid in the list, so it is the last line. Point 8 is halfway: 45 +
    // 800 * 8 / 16 = 445.
    const ChartPrimitive now = ofKind(all, Kind::Line).last();
    EXPECT_EQ(now.from, QPointF(445, 24));
    EXPECT_EQ(now.to, QPointF(445, 196));
    EXPECT_NEAR(now.colour.alphaF(), 0.45, 0.01);
    EXPECT_EQ(texts(all).first(), QStringLiteral("szt. / 30 min"));
}

TEST(ProductionDayChart, aNarrowChartLabelsOnlyThreeTimes) {
    const DemoLineData data(LineScenario::Production);
    // Time labels are recognised by their row, 9 pixels below the plot's base; other texts stand
    // elsewhere.
    const auto timeLabels = [&](double width) {
        QList<ChartPrimitive> out;
        for (const ChartPrimitive& p :
             ofKind(dayChartPrimitives(data, 16, DaySeries::Energy, width, 230), Kind::Text))
            if (p.from.y() == 196 + 9) out << p;
        return out;
    };
    // 399 is the largest width that still counts as narrow; at 400 the labels come every two
    // hours.
    const QList<ChartPrimitive> narrow = timeLabels(399);
    ASSERT_EQ(narrow.size(), 3);
    EXPECT_EQ(narrow[0].text, QStringLiteral("06:00"));
    EXPECT_EQ(narrow[0].from.x(), 45);
    EXPECT_EQ(narrow[1].text, QStringLiteral("10:00"));
    // The plot is 399 - 45 - 10 = 344 pixels wide, so its middle is at 217; the label starts 13
    // pixels to the left to sit roughly centred, at 204. The last label is right-aligned instead,
    // so that it does not run over the edge.
    EXPECT_DOUBLE_EQ(narrow[1].from.x(), 45 + 344 * 8 / 16.0 - 13);
    EXPECT_EQ(narrow[2].text, QStringLiteral("14:00"));
    EXPECT_TRUE(narrow[2].alignRight);
    EXPECT_DOUBLE_EQ(narrow[2].from.x(), 389);
    QStringList wide;
    for (const ChartPrimitive& p : timeLabels(400)) wide << p.text;
    EXPECT_EQ(wide, (QStringList{"06:00", "08:00", "10:00", "12:00", "14:00"}));
    EXPECT_EQ(dayChartAccessibleName(DaySeries::Pieces),
              QStringLiteral("Przykładowy wykres sztuk co 30 minut, od 06:00 do 14:00. Dane "
                             "demonstracyjne."));
}

QStringList tileValues(const LinePreviewState& s) {
    QStringList out;
    for (const ParameterTile& t : s.tiles()) out << t.value;
    return out;
}

TEST(LinePreviewState, eachScenarioMovesTheTimeAndTheTilesFollow) {
    LinePreviewState s;
    EXPECT_EQ(s.time(), 16);
    EXPECT_EQ(s.badgeText(), QStringLiteral("Przykład: Produkcja"));
    EXPECT_EQ(s.badgeColour(), QColor(0x00, 0xB8, 0xED));
    EXPECT_EQ(tileValues(s), (QStringList{"182,0", "1,8", "644", "116,8", "29,0", "1255,5"}));
    // The shares are minutes and add up to the whole shift: 30 + 450 = 480, which is 16 slots of
    // 30 minutes.
    EXPECT_EQ(s.composition(), (QList<ShiftShare>{{"Rozgrzewanie", 30, QColor(0x58, 0x30, 0xD6)},
                                                  {"Produkcja", 450, QColor(0x00, 0xB8, 0xED)}}));
    EXPECT_EQ(s.compositionTotal(), QStringLiteral("Razem: 480 min • 644 szt. w dostępnych "
                                                   "odczytach"));
    EXPECT_EQ(s.compositionAccessibleName(),
              QStringLiteral("Rozgrzewanie: 30 minut, Produkcja: 450 minut"));
    // No slot begins at 14:00, so the footer names the last one, 13:30 to 14:00; at 06:00 it names
    // the slot that is starting.
    EXPECT_EQ(s.footer(),
              QStringLiteral("Dane wymyślone do demonstracji • 14:00 • przedział 13:30–14:00"));

    // Choosing a scenario also moves the time to a point where its event can be seen, here 10:00,
    // in the middle of the colour change. The tiles then show totals up to that point and not the
    // whole shift.
    s.chooseScenario(LineScenario::ColorChange);
    EXPECT_EQ(s.time(), 8);
    EXPECT_EQ(s.badgeText(), QStringLiteral("Przykład: Zmiana koloru"));
    EXPECT_EQ(tileValues(s)[1], QStringLiteral("0,0"));
    EXPECT_EQ(tileValues(s)[2], QStringLiteral("254"));
    EXPECT_EQ(tileValues(s)[3], QStringLiteral("55,9"));

    s.chooseScenario(LineScenario::Stoppage);
    EXPECT_EQ(s.time(), 11);
    EXPECT_EQ(s.badgeText(), QStringLiteral("Przykład: Przestój"));
    EXPECT_EQ(s.composition()[2], (ShiftShare{"Przestój", 90, QColor(0xF0, 0x00, 0x83)}));

    s.chooseScenario(LineScenario::Offline);
    EXPECT_EQ(s.time(), 16);
    // The time is 14:00 but the last reading was at 12:30, so the six tiles show a dash and the
    // badge turns grey, while the composition still counts the 516 pieces read before.
    EXPECT_FALSE(s.pointHasData());
    EXPECT_EQ(tileValues(s), QStringList(6, QStringLiteral("—")));
    EXPECT_EQ(s.badgeText(), QStringLiteral("Przykład: brak danych"));
    EXPECT_EQ(s.badgeColour(), QColor(0xDB, 0xE0, 0xE4));
    EXPECT_EQ(s.timeLine(), QStringLiteral("Przykładowa godzina: 14:00 • brak odczytu po 12:30"));
    EXPECT_EQ(s.footer(), QStringLiteral("Dane wymyślone do demonstracji • 14:00 • ostatni "
                                         "przykładowy odczyt 12:30"));
    // Slots 13 to 15 have no data: 3 * 30 = 90 minutes.
    EXPECT_EQ(s.composition().last(), (ShiftShare{"Brak danych", 90, QColor(0xDB, 0xE0, 0xE4)}));
    EXPECT_EQ(s.compositionTotal(), QStringLiteral("Razem: 480 min • 516 szt. w dostępnych "
                                                   "odczytach"));
    // Moving back to the last reading brings the values back, and the time line loses its remark
    // about missing data.
    s.setTime(13);
    EXPECT_TRUE(s.pointHasData());
    EXPECT_EQ(tileValues(s)[0], QStringLiteral("182,0"));
    EXPECT_EQ(tileValues(s)[2], QStringLiteral("516"));
    EXPECT_EQ(s.timeLine(), QStringLiteral("Przykładowa godzina: 12:30"));

    s.chooseScenario(LineScenario::Production);
    s.setTime(0);
    EXPECT_EQ(s.badgeText(), QStringLiteral("Przykład: Rozgrzewanie"));
    EXPECT_EQ(s.footer(),
              QStringLiteral("Dane wymyślone do demonstracji • 06:00 • przedział 06:00–06:30"));
    // A time beyond the shift is clamped to the last point, 16, so it cannot index past the slot
    // tables.
    s.setTime(40);
    EXPECT_EQ(s.time(), 16);
}

TEST(LinePreviewState, rowsFollowTheWidthThresholds) {
    // The thresholds are inclusive: 850 and 260 already give the larger number of tiles, one pixel
    // less does not.
    EXPECT_EQ(parameterTilesPerRow(850), 3);
    EXPECT_EQ(parameterTilesPerRow(849), 2);
    EXPECT_EQ(parameterTilesPerRow(260), 2);
    EXPECT_EQ(parameterTilesPerRow(259), 1);
    EXPECT_EQ(previewCardsPerRow(900), 2);
    EXPECT_EQ(previewCardsPerRow(899), 1);
}

}  // namespace
}  // namespace korvina::production
