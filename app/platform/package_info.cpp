#include "app/platform/package_info.h"

#ifndef KORVINA_VERSION
#define KORVINA_VERSION "0.0.0"
#endif

namespace korvina {

PackageInfo currentPackageInfo() {
    return PackageInfo{QStringLiteral("Korvina"), QStringLiteral("pl.korvina.app"),
                       QStringLiteral(KORVINA_VERSION), QStringLiteral("1")};
}

}  // namespace korvina
