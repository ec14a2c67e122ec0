#include "app/core/backend/backend_config.h"

#include "app/core/build_settings.h"

namespace korvina::core::backend {

BackendConfig backendConfigFromBuildSettings() {
    const BuildSettings settings = buildSettings();
    BackendConfig c;
    c.baseUrl = QUrl(settings.backendUrl);
    c.apiKey = settings.backendKey;
    return c;
}

}  // namespace korvina::core::backend
