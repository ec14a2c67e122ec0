#pragma once

#include <QString>

namespace korvina {
class StandardDirectories;
}

namespace korvina::core {

// Every character outside a-z, A-Z, 0-9, "_" and "-" becomes "_" (one per character).
[[nodiscard]] QString sanitizeFileName(const QString& text);

// The folder "Korvina" in the user's documents folder, created with its parents.
// Throws AppError "Nie udało się otworzyć prywatnego katalogu aplikacji." when the path is
// empty or cannot be created.
[[nodiscard]] QString appPrivateDirectory(const StandardDirectories& directories);

}  // namespace korvina::core
