#pragma once

#include <QString>

namespace korvina {

// The user's and the program's standard folders.
class StandardDirectories {
public:
    virtual ~StandardDirectories() = default;
    [[nodiscard]] virtual QString documents() const = 0;
    [[nodiscard]] virtual QString applicationSupport() const = 0;
    [[nodiscard]] virtual QString temporary() const = 0;
};

}  // namespace korvina
