#include "app/orders/area_calculator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvina::orders {

namespace {

constexpr unsigned L = dimensionBit(AreaDimension::Length);
constexpr unsigned W = dimensionBit(AreaDimension::Width);
constexpr unsigned H = dimensionBit(AreaDimension::Height);
constexpr unsigned D = dimensionBit(AreaDimension::Diameter);
constexpr unsigned P = dimensionBit(AreaDimension::ProfileDepth);

constexpr const char* kLength = "Długość mm";
constexpr const char* kOverallWidth = "Szerokość całkowita mm";
constexpr const char* kWidth = "Szerokość mm";
constexpr const char* kHeight = "Wysokość mm";
constexpr const char* kOverallHeight = "Wysokość całkowita mm";
constexpr const char* kDiameter = "Średnica mm";
constexpr const char* kWall = "Grubość ścianki / materiału mm";
constexpr const char* kDepth = "Głębokość profilu mm";
constexpr const char* kEdges = "Uwzględnij krawędzie";
constexpr const char* kEnds = "Uwzględnij końce";

// Field labels in AreaDimension order: length, width, height, diameter, wall, profile depth.
constexpr AreaShapeInfo kShapes[] = {
    {"sheet",
     "Blacha — obie strony",
     "Liczone są dwie duże powierzchnie blachy.",
     true,
     AreaFormula::Sheet,
     L | W,
     {kLength, kWidth, nullptr, nullptr, kWall, nullptr},
     false,
     false,
     kEdges,
     WallLimit::None},
    {"sheet_one_side",
     "Blacha — jedna strona",
     "Liczone jest malowanie jednej strony blachy.",
     true,
     AreaFormula::SheetOneSide,
     L | W,
     {kLength, kWidth, nullptr, nullptr, kWall, nullptr},
     false,
     false,
     kEdges,
     WallLimit::None},
    {"rect_profile",
     "Profil zamknięty prostokątny / kwadratowy",
     "Liczone są cztery zewnętrzne ścianki profilu.",
     true,
     AreaFormula::RectProfile,
     L | W | H,
     {kLength, kWidth, kHeight, nullptr, kWall, nullptr},
     false,
     true,
     kEnds,
     WallLimit::SmallerSide},
    {"pipe",
     "Rura okrągła",
     "Liczone jest pobocznice rury; wnętrze i końce są opcjonalne.",
     true,
     AreaFormula::Pipe,
     L | D,
     {kLength, nullptr, nullptr, kDiameter, kWall, nullptr},
     false,
     true,
     kEnds,
     WallLimit::Diameter},
    {"round_bar",
     "Pręt okrągły",
     "Liczone jest pobocznice pełnego pręta okrągłego.",
     true,
     AreaFormula::RoundBar,
     L | D,
     {kLength, nullptr, nullptr, kDiameter, nullptr, nullptr},
     false,
     false,
     kEnds,
     WallLimit::None},
    {"flat_bar",
     "Płaskownik / belka pełna",
     "Liczone są wszystkie ściany płaskownika lub belki.",
     true,
     AreaFormula::SixFaces,
     L | W | H,
     {kLength, kWidth, kHeight, nullptr, nullptr, nullptr},
     false,
     false,
     nullptr,
     WallLimit::None},
    {"angle",
     "Kątownik",
     "Powierzchnia rozwinięta obu ramion kątownika.",
     true,
     AreaFormula::Angle,
     L | W | H,
     {kLength, "Szerokość pierwszego ramienia mm", "Szerokość drugiego ramienia mm", nullptr,
      nullptr, nullptr},
     false,
     false,
     nullptr,
     WallLimit::None},
    {"channel",
     "Ceownik",
     "Powierzchnia rozwinięta środnika i dwóch półek ceownika.",
     true,
     AreaFormula::Channel,
     L | W | H,
     {kLength, "Szerokość środnika mm", "Wysokość półki mm", nullptr, nullptr, nullptr},
     false,
     false,
     nullptr,
     WallLimit::None},
    {"frame",
     "Rama prostokątna z profilu",
     "Rama z czterech odcinków profilu o podanym przekroju.",
     true,
     AreaFormula::Frame,
     L | W | H | P,
     {kOverallWidth, kWidth, kOverallHeight, nullptr, nullptr, kDepth},
     false,
     false,
     nullptr,
     WallLimit::None},
    {"fence",
     "Przęsło ogrodzenia z profili",
     "Suma pionowych i poziomych profili w jednym przęśle.",
     true,
     AreaFormula::Fence,
     L | W | H | P,
     {kOverallWidth, "Szerokość profilu mm", kOverallHeight, nullptr, nullptr, kDepth},
     true,
     false,
     nullptr,
     WallLimit::None},
    {"box",
     "Skrzynka / prosta konstrukcja zamknięta",
     "Liczone jest sześć zewnętrznych ścian konstrukcji.",
     true,
     AreaFormula::SixFaces,
     L | W | H,
     {kLength, kWidth, kHeight, nullptr, nullptr, nullptr},
     false,
     false,
     nullptr,
     WallLimit::None},
    {"disc",
     "Tarcza / koło płaskie",
     "Liczone są dwie powierzchnie koła.",
     true,
     AreaFormula::Disc,
     D,
     {nullptr, nullptr, nullptr, kDiameter, kWall, nullptr},
     false,
     false,
     kEnds,
     WallLimit::None},
    // Keys older items may carry; the picker does not offer them.
    {"profile",
     "",
     "",
     false,
     AreaFormula::SixFaces,
     L | W | H,
     {kLength, kWidth, kHeight, nullptr, nullptr, nullptr},
     false,
     false,
     nullptr,
     WallLimit::None},
    {"wheel",
     "",
     "",
     false,
     AreaFormula::Disc,
     D,
     {nullptr, nullptr, nullptr, kDiameter, kWall, nullptr},
     false,
     false,
     kEnds,
     WallLimit::None},
};

double dimensionValue(const AreaInput& in, AreaDimension d) {
    switch (d) {
        case AreaDimension::Length:
            return in.lengthMm;
        case AreaDimension::Width:
            return in.widthMm;
        case AreaDimension::Height:
            return in.heightMm;
        case AreaDimension::Diameter:
            return in.diameterMm;
        case AreaDimension::WallThickness:
            return in.wallThicknessMm;
        case AreaDimension::ProfileDepth:
            return in.profileDepthMm;
    }
    return 0.0;
}

bool requiredDimensionsValid(const AreaShapeInfo& shape, const AreaInput& in) {
    for (int i = 0; i < kAreaDimensionCount; ++i) {
        const auto d = static_cast<AreaDimension>(i);
        if (!(shape.requiredDimensions & dimensionBit(d))) continue;
        const double v = dimensionValue(in, d);
        if (!std::isfinite(v) || v <= 0.0) return false;
    }
    return true;
}

double onePieceM2(AreaFormula formula, const AreaInput& in) {
    constexpr double pi = std::numbers::pi;
    const double l = in.lengthMm / 1000.0;
    const double w = in.widthMm / 1000.0;
    const double h = in.heightMm / 1000.0;
    const double d = in.diameterMm / 1000.0;
    const double t = in.wallThicknessMm / 1000.0;
    const double p = in.profileDepthMm / 1000.0;
    const double r = d / 2.0;
    switch (formula) {
        case AreaFormula::Sheet:
            return 2.0 * l * w + (in.includeEnds ? 2.0 * (l + w) * t : 0.0);
        case AreaFormula::SheetOneSide:
            return l * w + (in.includeEnds ? 2.0 * (l + w) * t : 0.0);
        case AreaFormula::Pipe: {
            double a = pi * d * l;
            if (in.includeInnerSurface && d > 2.0 * t) a += pi * (d - 2.0 * t) * l;
            if (in.includeEnds) a += 2.0 * pi * (r * r - (r - t) * (r - t));
            return a;
        }
        case AreaFormula::RoundBar:
            return pi * d * l + (in.includeEnds ? 2.0 * pi * r * r : 0.0);
        case AreaFormula::RectProfile: {
            double a = 2.0 * (w + h) * l;
            if (in.includeInnerSurface && w > 2.0 * t && h > 2.0 * t) {
                a += 2.0 * ((w - 2.0 * t) + (h - 2.0 * t)) * l;
            }
            if (in.includeEnds) a += 2.0 * (w * h - (w - 2.0 * t) * (h - 2.0 * t));
            return a;
        }
        case AreaFormula::SixFaces:
            return 2.0 * (l * w + l * h + w * h);
        case AreaFormula::Angle:
            return 2.0 * (w + h) * l;
        case AreaFormula::Channel:
            return 2.0 * (w + 2.0 * h) * l;
        case AreaFormula::Frame:
            return 2.0 * (w + p) * 2.0 * (l + h);
        case AreaFormula::Fence:
            return 2.0 * (w + p) * (in.verticalProfiles * h + in.horizontalProfiles * l);
        case AreaFormula::Disc:
            return 2.0 * pi * r * r + (in.includeEnds ? pi * d * t : 0.0);
    }
    return 0.0;
}

}  // namespace

std::span<const AreaShapeInfo> areaShapes() {
    return kShapes;
}

const AreaShapeInfo* areaShapeOf(QStringView key) {
    for (const AreaShapeInfo& s : kShapes) {
        if (key == QLatin1String(s.key)) return &s;
    }
    return nullptr;
}

double computeShapeAreaM2(QStringView shapeKey, const AreaInput& in) {
    const AreaShapeInfo* shape = areaShapeOf(shapeKey);
    if (!shape || !requiredDimensionsValid(*shape, in)) return 0.0;
    if (in.pieces <= 0) return 0.0;
    const double t = in.wallThicknessMm;
    if (!std::isfinite(t) || t < 0.0) return 0.0;
    const double allowance = in.allowancePercent;
    if (!std::isfinite(allowance) || allowance < 0.0 || allowance > 100.0) return 0.0;
    if (shape->formula == AreaFormula::Fence) {
        if (in.verticalProfiles < 0 || in.horizontalProfiles < 0) return 0.0;
        if (in.verticalProfiles == 0 && in.horizontalProfiles == 0) return 0.0;
    }
    if (shape->wallLimit != WallLimit::None && (in.includeEnds || in.includeInnerSurface)) {
        const double limit = shape->wallLimit == WallLimit::Diameter
                                 ? in.diameterMm
                                 : std::min(in.widthMm, in.heightMm);
        if (t <= 0.0 || 2.0 * t >= limit) return 0.0;
    }
    return onePieceM2(shape->formula, in) * in.pieces * (1.0 + allowance / 100.0);
}

}  // namespace korvina::orders
