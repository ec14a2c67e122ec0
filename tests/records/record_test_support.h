#pragma once

#include "app/core/json.h"

#include <QStringList>

#include <string_view>

namespace korvina::test {

// The keys of an object in their stored order.
inline QStringList keysOf(const core::json::object& o) {
    QStringList keys;
    for (const auto& entry : o) keys.append(core::toQString(entry.key()));
    return keys;
}

// Parses a JSON object literal written in a test.
inline core::json::object objectFrom(std::string_view text) {
    return core::asObject(core::parseJson(text), "test object");
}

// The object written out as text and read back, as the data file does it.
inline core::json::object throughText(const core::json::object& o) {
    return core::asObject(core::parseJson(core::serializeJson(o)), "reread object");
}

// A copy of `o` with `key` removed or replaced.
inline core::json::object without(core::json::object o, std::string_view key) {
    o.erase(core::json::string_view(key.data(), key.size()));
    return o;
}
inline core::json::object with(core::json::object o, std::string_view key, core::json::value v) {
    o[core::json::string_view(key.data(), key.size())] = std::move(v);
    return o;
}

}  // namespace korvina::test
