#pragma once

#include <boost/json.hpp>

#include <QDateTime>
#include <QString>

#include <optional>
#include <string_view>

// Every part of the program names Boost.JSON as json::.
namespace korvina {
namespace json = boost::json;
}

namespace korvina::base {

// Typed reads from Boost.JSON objects. Every failure throws JsonError naming the key and
// what was expected, so a reader's message says exactly which field was wrong.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses a whole document; throws JsonError on malformed text. `storage` holds the tree (a
// monotonic resource makes a large tree that is read once and dropped cheap).
[[nodiscard]] json::value parseJson(std::string_view text, json::storage_ptr storage = {});
[[nodiscard]] json::value parseJson(const QByteArray& text);
// The object a value holds; throws JsonError("<what> is not an object").
[[nodiscard]] const json::object& asObject(const json::value& v, std::string_view what);
[[nodiscard]] const json::array& asArray(const json::value& v, std::string_view what);

// Serialises with keys in insertion order.
[[nodiscard]] QByteArray serializeJson(const json::value& v);

[[nodiscard]] QString toQString(json::string_view s);
[[nodiscard]] json::string toJsonString(const QString& s);

// A present, non-null value under `key`, or nullptr.
[[nodiscard]] const json::value* findValue(const json::object& o, std::string_view key);

// Required fields: throw when missing, null or of another type.
[[nodiscard]] QString requireString(const json::object& o, std::string_view key);
[[nodiscard]] std::int64_t requireInt(const json::object& o, std::string_view key);
// Accepts an integer or a real.
[[nodiscard]] double requireNumber(const json::object& o, std::string_view key);
[[nodiscard]] bool requireBool(const json::object& o, std::string_view key);
[[nodiscard]] const json::array& requireArray(const json::object& o, std::string_view key);
[[nodiscard]] const json::object& requireObject(const json::object& o, std::string_view key);

// Optional fields: nothing when missing or null; throw when present with another type.
[[nodiscard]] std::optional<QString> optionalString(const json::object& o, std::string_view key);
[[nodiscard]] std::optional<std::int64_t> optionalInt(const json::object& o, std::string_view key);
[[nodiscard]] std::optional<double> optionalNumber(const json::object& o, std::string_view key);
[[nodiscard]] std::optional<bool> optionalBool(const json::object& o, std::string_view key);
[[nodiscard]] const json::array* optionalArray(const json::object& o, std::string_view key);

// ISO 8601 date-times ("2026-03-01T10:00:00.000Z", with or without offset or fraction).
[[nodiscard]] std::optional<QDateTime> parseIsoDateTime(const QString& text);
[[nodiscard]] QDateTime requireDateTime(const json::object& o, std::string_view key);
[[nodiscard]] std::optional<QDateTime> optionalDateTime(const json::object& o,
                                                        std::string_view key);
// UTC with milliseconds and "Z", the form every record writes.
[[nodiscard]] QString formatIsoDateTime(const QDateTime& t);

// Builds an object in the order fields are added; optional values are written as null
// unless `skipEmpty` is used.
class JsonWriter {
public:
    JsonWriter() = default;
    // Room for `capacity` fields up front, so a large record does not regrow its table.
    explicit JsonWriter(std::size_t capacity) { m_object.reserve(capacity); }

    JsonWriter& put(std::string_view key, const QString& v);
    JsonWriter& put(std::string_view key, const char* v);
    JsonWriter& put(std::string_view key, std::int64_t v);
    JsonWriter& put(std::string_view key, int v) { return put(key, std::int64_t{v}); }
    JsonWriter& put(std::string_view key, double v);
    JsonWriter& put(std::string_view key, bool v);
    JsonWriter& put(std::string_view key, const QDateTime& v);
    JsonWriter& put(std::string_view key, json::value v);
    template <typename T>
    JsonWriter& put(std::string_view key, const std::optional<T>& v) {
        if (v) return put(key, *v);
        return putNull(key);
    }
    JsonWriter& putNull(std::string_view key);
    template <typename T>
    JsonWriter& putIfPresent(std::string_view key, const std::optional<T>& v) {
        if (v) put(key, *v);
        return *this;
    }

    [[nodiscard]] json::object take() { return std::move(m_object); }
    [[nodiscard]] const json::object& object() const { return m_object; }

private:
    json::object m_object;
};

}  // namespace korvina::base
