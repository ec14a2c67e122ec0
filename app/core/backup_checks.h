#pragma once

#include "app/core/backup_document.h"

#include <QString>

#include <optional>

namespace korvina::core {

class AppState;

// The longest backup text a restore reads: 50 MiB of characters.
inline constexpr qsizetype kMaxBackupTextLength = 50 * 1024 * 1024;

// The outcome of the restore checks: the first failed check's Polish message, or the backup's
// records read with their local JSON readers (companyId is the state's company).
struct BackupCheckResult {
    std::optional<QString> error;
    BackupContents backup;
};

// Checks, in order, that the state may take a restore (owner, nothing running or queued)
// and that `text` is a Korvina backup of version 1 to 3 of this company whose record lists
// are arrays of objects with unique, non-blank ids, whose records read, whose orders name
// known customers and powders, and that holds no coating history when a company is set.
// Changes nothing.
[[nodiscard]] BackupCheckResult checkBackupForRestore(const AppState& state, const QString& text);

}  // namespace korvina::core
