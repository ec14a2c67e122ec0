#pragma once

#include <QDateTime>
#include <QStringView>
#include <QTimeZone>

#include <optional>
#include <string>
#include <string_view>

namespace korvina::base {

// The fixed UTC form every record writes, "2026-03-01T10:00:00.000Z", read and written by hand:
// a data file holds tens of thousands of them, and Qt's general ISO path is many times slower.

// Milliseconds since the epoch of "yyyy-MM-ddTHH:mm:ssZ" or "yyyy-MM-ddTHH:mm:ss.zzzZ" (years
// 0001 to 9999, a real calendar day and time); nothing for every other text, which the caller
// leaves to Qt's reader.
[[nodiscard]] std::optional<qint64> parseUtcIsoMSecs(std::string_view text);
[[nodiscard]] std::optional<qint64> parseUtcIsoMSecs(QStringView text);

// The 24 characters of the fixed form of an instant in the years 0001 to 9999 written to `out`;
// false (and nothing written) outside them.
constexpr std::size_t kUtcIsoLength = 24;
bool writeUtcIso(qint64 msecs, char* out);

// The process's local time zone. Loaded once and kept while the TZ variable stays the same, so
// turning instants into local time never asks the system about its zone again.
[[nodiscard]] const QTimeZone& localTimeZone();
// The instant as a local date-time in that zone: its date, time and offset are the zone's at that
// instant (held as that offset where the zone says how long it lasts, which is far cheaper).
[[nodiscard]] QDateTime localDateTimeAt(qint64 msecs);

}  // namespace korvina::base
