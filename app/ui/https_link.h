#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace korvina {
class UrlLauncher;
}

namespace korvina::ui {

// The trimmed text as an https address with a host and no user name or password in it; none
// for another scheme or not a link at all.
[[nodiscard]] std::optional<QUrl> httpsLink(const QString& text);

// Opens the trimmed text in the browser only when it is an https address (httpsLink); anything
// else is ignored without a message. True when it was opened.
bool openHttpsLink(UrlLauncher& launcher, const QString& text);

}  // namespace korvina::ui
