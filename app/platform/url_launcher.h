#pragma once

#include <QUrl>

namespace korvina {

// Opens web, mail ("mailto:"), phone ("tel:") and SMS ("sms:") links in the user's programs.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // False when no program took the link.
    virtual bool openUrl(const QUrl& url) = 0;
};

}  // namespace korvina
