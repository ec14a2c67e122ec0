#pragma once

#include "app/base/json.h"

#include <QString>

namespace korvina::invoices {

// The panel's and the register's words for a KSeF TEST processing state.
[[nodiscard]] QString ksefStateLabel(const QString& state);
[[nodiscard]] QString ksefStateShortLabel(const QString& state);
// The history's words for one step.
[[nodiscard]] QString ksefEventLabel(const QString& event);
// States the panel checks again by itself.
[[nodiscard]] bool isKsefInProgress(const QString& state);
// Whether an issued demonstration invoice may still be corrected before KSeF TEST.
[[nodiscard]] bool isAmendableBeforeKsefTest(const json::object& status);
// The `state` text of a status object, "" when it has none.
[[nodiscard]] QString ksefStatusText(const json::object& status, const char* key);
// An ISO-8601 time as local "yyyy-MM-dd HH:mm:ss"; "" when unreadable.
[[nodiscard]] QString ksefLocalTime(const QString& iso);

}  // namespace korvina::invoices
