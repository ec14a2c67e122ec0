#pragma once

#include "app/base/json.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvina::base {

// Writes JSON text straight into one growing buffer, in exactly the bytes Boost.JSON's
// serializer gives for the same tree (escapes, number forms, no spaces), so a large file is
// written without building a tree first. Keys and values are added in order; commas are the
// stream's business. The put() calls mirror JsonWriter's, so one field list serves both.
class JsonStream {
public:
    explicit JsonStream(std::size_t reserve = 0) { m_out.reserve(reserve); }

    JsonStream& beginObject();
    JsonStream& endObject();
    JsonStream& beginArray();
    JsonStream& endArray();
    // The key of the next value inside an object.
    JsonStream& key(std::string_view key);

    JsonStream& value(const QString& v);
    JsonStream& value(std::string_view utf8);
    JsonStream& value(const char* utf8) { return value(std::string_view(utf8)); }
    JsonStream& value(std::int64_t v);
    JsonStream& value(int v) { return value(std::int64_t{v}); }
    JsonStream& value(double v);
    JsonStream& value(bool v);
    // UTC with milliseconds and "Z", as formatIsoDateTime.
    JsonStream& value(const QDateTime& v);
    JsonStream& value(const json::value& v);
    JsonStream& value(const json::object& v);
    JsonStream& value(const json::array& v);
    JsonStream& null();
    template <typename T>
    JsonStream& value(const std::optional<T>& v) {
        if (v) return value(*v);
        return null();
    }

    template <typename T>
    JsonStream& put(std::string_view k, const T& v) {
        key(k);
        return value(v);
    }
    JsonStream& putNull(std::string_view k) {
        key(k);
        return null();
    }
    template <typename T>
    JsonStream& putIfPresent(std::string_view k, const std::optional<T>& v) {
        if (v) put(k, *v);
        return *this;
    }

    [[nodiscard]] std::size_t size() const { return m_out.size(); }
    [[nodiscard]] std::string take() { return std::move(m_out); }

private:
    void separate();
    void raw(std::string_view text) { m_out.append(text); }
    void quoted(std::string_view utf8);

    std::string m_out;
    // Whether the innermost open object or array has a value already; a key's value never
    // takes a comma.
    std::vector<bool> m_hasValue;
    bool m_afterKey = false;
};

}  // namespace korvina::base
