#pragma once

#include "app/base/json.h"

#include <QStringList>

#include <string_view>

// Test-only helpers, in the records' namespace so the tests use them unqualified.
namespace korvina::core {

// The keys of an object in their stored order.
inline QStringList keysOf(const json::object& o) {
    QStringList keys;
    for (const auto& entry : o) keys.append(base::toQString(entry.key()));
    return keys;
}

// Parses a JSON object literal written in a test.
inline json::object objectFrom(std::string_view text) {
    return base::asObject(base::parseJson(text), "test object");
}

// The object written out as text and read back, as the data file does it.
inline json::object throughText(const json::object& o) {
    return base::asObject(base::parseJson(base::serializeJson(o)), "reread object");
}

// A copy of `o` with `key` removed or replaced.
inline json::object without(json::object o, std::string_view key) {
    o.erase(json::string_view(key.data(), key.size()));
    return o;
}
inline json::object with(json::object o, std::string_view key, json::value v) {
    o[json::string_view(key.data(), key.size())] = std::move(v);
    return o;
}

}  // namespace korvina::core
