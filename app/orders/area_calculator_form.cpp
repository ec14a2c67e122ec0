#include "app/orders/area_calculator_form.h"

#include "app/core/screen_state.h"
#include "app/core/typed_numbers.h"

namespace korvina::orders {

AreaCalculatorForm::AreaCalculatorForm() {
    const core::AreaCalculatorDefaults defaults;
    m_shape = defaults.shape;
    includeEnds = defaults.includeEnds;
    includeInnerSurface = defaults.includeInnerSurface;
    verticalProfiles = defaults.verticalProfiles;
    horizontalProfiles = defaults.horizontalProfiles;
    pieces = defaults.pieces;
    allowance = defaults.allowance;
}

const AreaShapeInfo& AreaCalculatorForm::shapeInfo() const {
    const AreaShapeInfo* info = areaShapeOf(m_shape);
    return info ? *info : areaShapes().front();
}

void AreaCalculatorForm::chooseShape(const QString& key) {
    if (!areaShapeOf(key) || key == m_shape) return;
    m_shape = key;
    includeEnds = false;
    includeInnerSurface = false;
}

AreaInput AreaCalculatorForm::input() const {
    auto mm = [this](AreaDimension d) {
        return core::readDecimalInput(dimensions[static_cast<std::size_t>(d)]);
    };
    AreaInput in;
    in.lengthMm = mm(AreaDimension::Length);
    in.widthMm = mm(AreaDimension::Width);
    in.heightMm = mm(AreaDimension::Height);
    in.diameterMm = mm(AreaDimension::Diameter);
    in.wallThicknessMm = mm(AreaDimension::WallThickness);
    in.profileDepthMm = mm(AreaDimension::ProfileDepth);
    in.verticalProfiles = core::readWholeInput(verticalProfiles);
    in.horizontalProfiles = core::readWholeInput(horizontalProfiles);
    in.pieces = core::readWholeInput(pieces);
    in.allowancePercent = core::readDecimalInput(allowance);
    in.includeEnds = includeEnds;
    in.includeInnerSurface = includeInnerSurface;
    return in;
}

double AreaCalculatorForm::resultM2() const {
    return computeShapeAreaM2(m_shape, input());
}

QString AreaCalculatorForm::resultLine() const {
    return QStringLiteral("Łączna powierzchnia: ") + core::formatDecimal(resultM2(), 3) +
           QStringLiteral(" m²");
}

}  // namespace korvina::orders
