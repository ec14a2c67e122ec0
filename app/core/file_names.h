#pragma once

#include <QString>

namespace korvina {
class StandardDirectories;
}

namespace korvina::core {

// Letters of any alphabet (Polish ones too), digits, "_" and "-" stay; every other character,
// a blank, a slash or anything a file system may refuse, becomes "_" (one per character).
[[nodiscard]] QString sanitizeFileName(const QString& text);

// The folder "Korvina" in the user's documents folder, created with its parents.
// Throws AppError "Nie udało się otworzyć prywatnego katalogu aplikacji." when the path is
// empty or cannot be created.
[[nodiscard]] QString appPrivateDirectory(const StandardDirectories& directories);

}  // namespace korvina::core
