#pragma once

#include <QString>

namespace korvina::base {

// Settings fixed when the program is built. The backend address and key can be overridden by
// KORVINA_BACKEND_URL and KORVINA_BACKEND_KEY, which local runs and tests use.
struct BuildSettings {
    QString backendUrl;
    QString backendKey;
    // The project label whose data file keeps the name without a suffix.
    QString legacyProjectRef;
    // Fixed prefix of the password a staff member's PIN becomes.
    QString staffPasswordPrefix;
    // Outside services, each overridable by its KORVINA_* variable (tests use local servers).
    // The update feed and installers live on the download host; store links on the App Store's.
    QString downloadHost;
    QString appStoreHost;
    QString appStoreListingId;
    // Open-Meteo's geocoding and forecast base addresses (scheme and host).
    QString geocodingBaseUrl;
    QString forecastBaseUrl;
    // The public exchange-rate interface of the central bank (NBP) and the ministry's VAT
    // white list; KORVINA_NBP_URL and KORVINA_VAT_WHITE_LIST_URL point them elsewhere.
    QString nbpUrl;
    QString vatWhiteListUrl;
    // The product's public web site (its privacy page among others).
    QString productWebHost;
};

[[nodiscard]] BuildSettings buildSettings();

}  // namespace korvina::base
