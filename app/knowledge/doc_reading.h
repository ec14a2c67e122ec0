#pragma once

// Typed reads the two knowledge documents share: a missing key, a null or another type is a
// type error (base::JsonError) naming the key.

#include "app/base/json.h"

#include <QStringList>

#include <string_view>

namespace korvina::knowledge::detail {

[[nodiscard]] const json::object& objectAt(const json::value& v, std::string_view what);
// An array whose every element is a string.
[[nodiscard]] QStringList readTextList(const json::value& v, std::string_view what);
[[nodiscard]] QStringList requireTextList(const json::object& o, std::string_view key);
// An array whose every element is an object.
[[nodiscard]] QList<const json::object*> requireObjectList(const json::object& o,
                                                           std::string_view key);
// A JSON integer (not a real, whatever its value).
[[nodiscard]] std::int64_t requireWholeNumber(const json::object& o, std::string_view key);
[[nodiscard]] bool isWholeNumber(const json::value& v);

}  // namespace korvina::knowledge::detail
