#include "app/ui/https_link.h"

#include "app/platform/url_launcher.h"

namespace korvina::ui {

std::optional<QUrl> httpsLink(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() ||
        !url.userInfo().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

bool openHttpsLink(UrlLauncher& launcher, const QString& text) {
    const std::optional<QUrl> url = httpsLink(text);
    return url && launcher.openUrl(*url);
}

}  // namespace korvina::ui
