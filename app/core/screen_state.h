#pragma once

#include <QString>

namespace korvina::core {

// What the area calculator shows before the user touches anything.
struct AreaCalculatorDefaults {
    QString shape = QStringLiteral("sheet");
    bool includeEnds = false;
    bool includeInnerSurface = false;
    QString verticalProfiles = QStringLiteral("10");
    QString horizontalProfiles = QStringLiteral("2");
    QString pieces = QStringLiteral("1");
    QString allowance = QStringLiteral("0");
};

}  // namespace korvina::core
