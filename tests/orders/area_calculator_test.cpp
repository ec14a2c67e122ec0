#include "app/orders/area_calculator.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace korvina::orders {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct AreaCase {
    const char* name;
    const char* shape;
    AreaInput in;
    double expected;
};

AreaInput dims(double l, double w, double h, double d = 0, double t = 0, double p = 0) {
    AreaInput in;
    in.lengthMm = l;
    in.widthMm = w;
    in.heightMm = h;
    in.diameterMm = d;
    in.wallThicknessMm = t;
    in.profileDepthMm = p;
    return in;
}

template <typename F>
AreaInput with(AreaInput in, F change) {
    change(in);
    return in;
}

const AreaCase kCases[] = {
    // One formula per shape.
    {"sheet", "sheet", dims(1000, 500, 0), 1.0},
    {"sheetEdges", "sheet", with(dims(1000, 500, 0, 0, 2), [](auto& i) { i.includeEnds = true; }),
     1.006},
    {"sheetOneSide", "sheet_one_side", dims(1000, 500, 0), 0.5},
    {"pipe", "pipe", with(dims(6000, 0, 0, 60.3), [](auto& i) { i.pieces = 10; }),
     pi * 0.0603 * 6 * 10},
    {"pipeInside", "pipe",
     with(dims(1000, 0, 0, 60, 3), [](auto& i) { i.includeInnerSurface = true; }),
     pi * 0.06 * 1 + pi * 0.054 * 1},
    {"pipeEnds", "pipe", with(dims(1000, 0, 0, 60, 3), [](auto& i) { i.includeEnds = true; }),
     pi * 0.06 + 2 * pi*(0.03 * 0.03 - 0.027 * 0.027)},
    {"roundBar", "round_bar", dims(1000, 0, 0, 20), pi * 0.02},
    {"roundBarEnds", "round_bar", with(dims(1000, 0, 0, 20), [](auto& i) { i.includeEnds = true; }),
     pi * 0.02 + 2 * pi * 0.01 * 0.01},
    {"rectProfile", "rect_profile", dims(3000, 40, 20, 0, 2), 0.36},
    {"rectProfileInside", "rect_profile",
     with(dims(3000, 40, 20, 0, 2), [](auto& i) { i.includeInnerSurface = true; }), 0.672},
    {"rectProfileEnds", "rect_profile",
     with(dims(3000, 40, 20, 0, 2), [](auto& i) { i.includeEnds = true; }),
     0.36 + 2 * (0.04 * 0.02 - 0.036 * 0.016)},
    {"flatBar", "flat_bar", dims(1000, 50, 5), 2 * (0.05 + 0.005 + 0.05 * 0.005)},
    {"profileAlias", "profile", dims(1000, 50, 5), 2 * (0.05 + 0.005 + 0.05 * 0.005)},
    {"box", "box", dims(1000, 1000, 1000), 6.0},
    {"angle", "angle", dims(2000, 40, 30), 2 * 0.07 * 2},
    {"channel", "channel", dims(2000, 100, 50), 2 * (0.1 + 0.1) * 2},
    {"frame", "frame", dims(2000, 40, 1000, 0, 0, 20), 2 * 0.06 * 2 * 3},
    {"fence", "fence", dims(2000, 20, 1500, 0, 0, 20), 2 * 0.04 * (10 * 1.5 + 2 * 2)},
    {"disc", "disc", dims(0, 0, 0, 200), 2 * pi * 0.01},
    {"discRim", "disc", with(dims(0, 0, 0, 200, 5), [](auto& i) { i.includeEnds = true; }),
     2 * pi * 0.01 + pi * 0.2 * 0.005},
    {"wheelAlias", "wheel", dims(0, 0, 0, 200), 2 * pi * 0.01},
    // Pieces and allowance.
    {"allowanceTenPercent", "sheet",
     with(dims(1000, 500, 0), [](auto& i) { i.allowancePercent = 10; }), 1.1},
    {"allowanceHundred", "sheet",
     with(dims(1000, 500, 0), [](auto& i) { i.allowancePercent = 100; }), 2.0},
    {"allowanceAboveHundred", "sheet",
     with(dims(1000, 500, 0), [](auto& i) { i.allowancePercent = 150; }), 0},
    {"allowanceNegative", "sheet",
     with(dims(1000, 500, 0), [](auto& i) { i.allowancePercent = -5; }), 0},
    {"noPieces", "sheet", with(dims(1000, 500, 0), [](auto& i) { i.pieces = 0; }), 0},
    // Validity of dimensions.
    {"unknownShape", "cone", dims(1000, 500, 500, 50, 1, 1), 0},
    {"missingWidth", "sheet", dims(1000, 0, 0), 0},
    {"notFinite", "box", dims(1000, nan, 10), 0},
    {"negativeWall", "sheet", dims(1000, 500, 0, 0, -1), 0},
    {"frameNeedsDepth", "frame", dims(2000, 40, 1000), 0},
    {"discNeedsDiameter", "disc", dims(1000, 1000, 1000), 0},
    {"fenceNoProfiles", "fence",
     with(dims(2000, 20, 1500, 0, 0, 20),
          [](auto& i) {
              i.verticalProfiles = 0;
              i.horizontalProfiles = 0;
          }),
     0},
    {"fenceNegativeCount", "fence",
     with(dims(2000, 20, 1500, 0, 0, 20), [](auto& i) { i.verticalProfiles = -1; }), 0},
    {"pipeInsideWithoutWall", "pipe",
     with(dims(6000, 0, 0, 60.3), [](auto& i) { i.includeInnerSurface = true; }), 0},
    {"pipeWallHalfDiameter", "pipe",
     with(dims(6000, 0, 0, 60.3, 30.15), [](auto& i) { i.includeInnerSurface = true; }), 0},
    {"rectProfileWallTooThick", "rect_profile",
     with(dims(3000, 40, 20, 0, 10), [](auto& i) { i.includeEnds = true; }), 0},
    {"pipeWallIgnoredWhenOutsideOnly", "pipe", dims(1000, 0, 0, 60, 40), pi * 0.06},
};

class ShapeArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(ShapeArea, followsFormulaAndValidityRules) {
    const AreaCase& c = GetParam();
    EXPECT_NEAR(computeShapeAreaM2(QString::fromLatin1(c.shape), c.in), c.expected, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShapeArea, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AreaShapes, pickerOffersTwelveShapesInOrder) {
    QStringList offered;
    for (const AreaShapeInfo& s : areaShapes()) {
        if (s.offered) offered << QString::fromLatin1(s.key);
    }
    EXPECT_EQ(offered,
              QStringList({"sheet", "sheet_one_side", "rect_profile", "pipe", "round_bar",
                           "flat_bar", "angle", "channel", "frame", "fence", "box", "disc"}));
    ASSERT_NE(areaShapeOf(u"fence"), nullptr);
    EXPECT_STREQ(areaShapeOf(u"fence")->fieldLabels[0], "Szerokość całkowita mm");
    EXPECT_EQ(areaShapeOf(u"disc")->fieldLabels[0], nullptr);
    EXPECT_STREQ(areaShapeOf(u"sheet")->endsSwitchLabel, "Uwzględnij krawędzie");
    EXPECT_EQ(areaShapeOf(u"manual"), nullptr);
}

}  // namespace
}  // namespace korvina::orders
