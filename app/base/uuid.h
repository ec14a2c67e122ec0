#pragma once

#include <QString>

namespace korvina::base {

// A random version-4 identifier, lower-case, 8-4-4-4-12 digits, drawn from the system's
// cryptographically secure source.
[[nodiscard]] QString generateUuidV4();

}  // namespace korvina::base
