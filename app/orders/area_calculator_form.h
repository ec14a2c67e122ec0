#pragma once

#include "app/orders/area_calculator.h"

#include <QString>

#include <array>

namespace korvina::orders {

inline constexpr auto kAreaCalculatorTitle = "Kalkulator powierzchni malowania";

// The surface-area calculator's typed values and result; dimensions in mm as typed.
class AreaCalculatorForm {
public:
    AreaCalculatorForm();

    [[nodiscard]] const QString& shape() const { return m_shape; }
    [[nodiscard]] const AreaShapeInfo& shapeInfo() const;
    // Another shape keeps the typed dimensions and switches the ends and the inside off.
    void chooseShape(const QString& key);

    std::array<QString, kAreaDimensionCount> dimensions;  // by AreaDimension
    QString verticalProfiles;
    QString horizontalProfiles;
    QString pieces;
    QString allowance;
    bool includeEnds = false;
    bool includeInnerSurface = false;

    [[nodiscard]] AreaInput input() const;
    [[nodiscard]] double resultM2() const;
    // "Łączna powierzchnia: 1.006 m²".
    [[nodiscard]] QString resultLine() const;
    // "Użyj wyniku" only while the result is above 0.
    [[nodiscard]] bool canUseResult() const { return resultM2() > 0; }

private:
    QString m_shape;
};

}  // namespace korvina::orders
