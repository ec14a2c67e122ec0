#include "app/base/build_settings.h"

#include <QtGlobal>

namespace korvina::base {

namespace {
QString fromEnvironment(const char* name, const char* fallback) {
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? QString::fromUtf8(fallback) : v;
}
}  // namespace

BuildSettings buildSettings() {
    BuildSettings s;
    s.backendUrl = fromEnvironment("KORVINA_BACKEND_URL", KORVINA_BACKEND_URL);
    while (s.backendUrl.endsWith(QLatin1Char('/'))) s.backendUrl.chop(1);
    s.backendKey = fromEnvironment("KORVINA_BACKEND_KEY", KORVINA_BACKEND_KEY);
    s.legacyProjectRef = QString::fromUtf8(KORVINA_LEGACY_PROJECT_REF);
    s.staffPasswordPrefix =
        fromEnvironment("KORVINA_STAFF_PASSWORD_PREFIX", KORVINA_STAFF_PASSWORD_PREFIX);
    s.nbpUrl = fromEnvironment("KORVINA_NBP_URL", "https://api.nbp.pl");
    s.vatWhiteListUrl = fromEnvironment("KORVINA_VAT_WHITE_LIST_URL", "https://wl-api.mf.gov.pl");
    return s;
}

}  // namespace korvina::base
