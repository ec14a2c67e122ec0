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
    s.downloadHost = fromEnvironment("KORVINA_DOWNLOAD_HOST", "download.korvina.pl");
    s.appStoreHost = fromEnvironment("KORVINA_APP_STORE_HOST", "apps.apple.com");
    s.appStoreListingId = fromEnvironment("KORVINA_APP_STORE_LISTING_ID", "6740000000");
    s.geocodingBaseUrl =
        fromEnvironment("KORVINA_GEOCODING_URL", "https://geocoding-api.open-meteo.com");
    s.forecastBaseUrl = fromEnvironment("KORVINA_FORECAST_URL", "https://api.open-meteo.com");
    s.nbpUrl = fromEnvironment("KORVINA_NBP_URL", "https://api.nbp.pl");
    s.vatWhiteListUrl = fromEnvironment("KORVINA_VAT_WHITE_LIST_URL", "https://wl-api.mf.gov.pl");
    s.productWebHost = fromEnvironment("KORVINA_PRODUCT_WEB_HOST", "korvina.pl");
    return s;
}

}  // namespace korvina::base
