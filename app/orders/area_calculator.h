#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <span>

namespace korvina::orders {

// The dimensions an element can be measured by, in millimetres.
enum class AreaDimension { Length, Width, Height, Diameter, WallThickness, ProfileDepth };
inline constexpr int kAreaDimensionCount = 6;

// How the area of one piece follows from the dimensions.
enum class AreaFormula {
    Sheet,         // both faces
    SheetOneSide,  // one face
    Pipe,
    RoundBar,
    RectProfile,
    SixFaces,  // flat bar, box, solid profile
    Angle,
    Channel,
    Frame,
    Fence,
    Disc,
};

// What a wall thickness must stay below when the inside or the ends are painted.
enum class WallLimit { None, Diameter, SmallerSide };

// One shape of the surface-area calculator: its key (the `shape` stored on an order item), the
// picker's texts and what the form shows for it.
struct AreaShapeInfo {
    const char* key;
    const char* label;        // empty for keys the picker does not offer
    const char* explanation;  // the line under the picker
    bool offered;
    AreaFormula formula;
    unsigned requiredDimensions;  // bits of AreaDimension that must be above 0
    // The form's label of each dimension; nullptr where the shape does not use it.
    std::array<const char*, kAreaDimensionCount> fieldLabels;
    bool profileCounts;           // vertical and horizontal profile counts
    bool innerSurfaceSwitch;      // "Malowanie również wewnątrz"
    const char* endsSwitchLabel;  // nullptr when the shape has no ends switch
    WallLimit wallLimit;
};

// Every known key, the twelve offered ones first in the picker's order, then the aliases
// "profile" and "wheel".
[[nodiscard]] std::span<const AreaShapeInfo> areaShapes();
// The row of a key, or nullptr.
[[nodiscard]] const AreaShapeInfo* areaShapeOf(QStringView key);

[[nodiscard]] constexpr unsigned dimensionBit(AreaDimension d) {
    return 1u << static_cast<unsigned>(d);
}

inline constexpr auto kInnerSurfaceSwitchLabel = "Malowanie również wewnątrz";
inline constexpr auto kInnerSurfaceSwitchSubtitle = "Wymaga podania rzeczywistej grubości ścianki.";

struct AreaInput {
    double lengthMm = 0.0;
    double widthMm = 0.0;
    double heightMm = 0.0;
    double diameterMm = 0.0;
    double wallThicknessMm = 0.0;
    double profileDepthMm = 0.0;
    int verticalProfiles = 10;
    int horizontalProfiles = 2;
    int pieces = 1;
    double allowancePercent = 0.0;
    bool includeEnds = false;
    bool includeInnerSurface = false;
};

// The area to coat in m² for all pieces, allowance included; 0 for an unknown key or any
// dimension the shape cannot be built from.
[[nodiscard]] double computeShapeAreaM2(QStringView shapeKey, const AreaInput& in);

}  // namespace korvina::orders
