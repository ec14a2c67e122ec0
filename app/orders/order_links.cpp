#include "app/orders/order_links.h"

#include "app/platform/url_launcher.h"

#include <QUrl>

namespace korvina::orders {

bool openHttpsLink(UrlLauncher& launcher, const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        return false;
    }
    return launcher.openUrl(url);
}

}  // namespace korvina::orders
