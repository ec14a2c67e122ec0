#include "app/core/backend/backend_config.h"

#include "app/base/build_settings.h"

namespace korvina::core::backend {

BackendConfig backendConfigFromBuildSettings() {
    const base::BuildSettings settings = base::buildSettings();
    BackendConfig c;
    c.baseUrl = QUrl(settings.backendUrl);
    c.apiKey = settings.backendKey;
    return c;
}

}  // namespace korvina::core::backend
