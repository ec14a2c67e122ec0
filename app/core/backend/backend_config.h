#pragma once

#include <QString>
#include <QUrl>

#include <chrono>

namespace korvina::core::backend {

struct BackendConfig {
    QUrl baseUrl;    // e.g. https://<ref>.supabase.co or http://127.0.0.1:54321
    QString apiKey;  // the publishable client key
    std::chrono::milliseconds requestTimeout{std::chrono::seconds(20)};
    QString schema = QStringLiteral("public");
};

// The address and key of the build settings (which the environment can override).
[[nodiscard]] BackendConfig backendConfigFromBuildSettings();

}  // namespace korvina::core::backend
