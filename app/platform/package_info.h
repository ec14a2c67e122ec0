#pragma once

#include <QString>

namespace korvina {

struct PackageInfo {
    QString appName;
    QString packageName;
    QString version;
    QString buildNumber;
};

// What the running program knows of itself (from the build).
[[nodiscard]] PackageInfo currentPackageInfo();

}  // namespace korvina
