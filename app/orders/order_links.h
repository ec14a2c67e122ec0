#pragma once

#include <QString>

namespace korvina {
class UrlLauncher;
}

namespace korvina::orders {

// Opens the trimmed text in the browser only when it is an https address; anything else
// (another scheme, not a link at all) is ignored without a message. True when it was opened.
bool openHttpsLink(UrlLauncher& launcher, const QString& text);

}  // namespace korvina::orders
