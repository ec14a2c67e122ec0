#pragma once

#include "app/base/json.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <string_view>

namespace korvina::core {

// Field reads shared by every record reader. A failure throws JsonError naming the field; a
// reader never skips a record. "Optional" values take their default only when the key is
// missing or null; a value of another kind still fails.

// Required text (missing, null or not text fails).
[[nodiscard]] QString readText(const json::object& o, std::string_view key);
// Optional text; `fallback` when missing or null.
[[nodiscard]] QString readText(const json::object& o, std::string_view key,
                               const QString& fallback);
// Optional text kept as "none" when missing or null.
[[nodiscard]] std::optional<QString> readOptionalText(const json::object& o, std::string_view key);

// Required whole number: an integer, or a real truncated towards zero. Values outside the range
// of int fail.
[[nodiscard]] int readInteger(const json::object& o, std::string_view key);

// Required real: an integer or a real.
[[nodiscard]] double readReal(const json::object& o, std::string_view key);
// Optional real, 0 (or `fallback`) when missing or null.
[[nodiscard]] double readReal(const json::object& o, std::string_view key, double fallback);

// Amounts in złoty: as readReal, rounded to whole grosze.
[[nodiscard]] double readMoney(const json::object& o, std::string_view key);
[[nodiscard]] double readMoney(const json::object& o, std::string_view key, double fallback);

// Optional truth value.
[[nodiscard]] bool readFlag(const json::object& o, std::string_view key, bool fallback);

// Required ISO-8601 date-time, in local time (a text without zone is taken as local time).
[[nodiscard]] QDateTime readLocalDateTime(const json::object& o, std::string_view key);
[[nodiscard]] std::optional<QDateTime> readOptionalLocalDateTime(const json::object& o,
                                                                 std::string_view key);

// Optional calendar day: "yyyy-MM-dd", or a full date-time whose local date is taken (older
// files kept due dates as date-times).
[[nodiscard]] std::optional<QDate> readOptionalDate(const json::object& o, std::string_view key);

// Rounds an amount in złoty to whole grosze, halves away from zero.
[[nodiscard]] double roundToGrosze(double zloty);

// "yyyy-MM-dd", the stored form of a calendar day.
[[nodiscard]] QString isoDayText(const QDate& day);

// A JSON value for an optional day: its "yyyy-MM-dd" text or null.
[[nodiscard]] json::value dateValue(const std::optional<QDate>& day);

}  // namespace korvina::core
