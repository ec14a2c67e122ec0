#pragma once

#include "app/base/json.h"

#include <QByteArray>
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
    explicit JsonStream(std::size_t reserve = 0);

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

    [[nodiscard]] std::size_t size() const { return static_cast<std::size_t>(m_used); }
    // The text written, handed over without a copy.
    [[nodiscard]] QByteArray take();

private:
    // Room for `n` more bytes at the end; the text is written through the returned pointer
    // and then counted with `commit`.
    char* room(qsizetype n) {
        if (m_used + n > m_out.size()) grow(n);
        return m_data + m_used;
    }
    void commit(char* end) { m_used = end - m_data; }
    void grow(qsizetype n);
    void put(char c) { *room(1) = c, ++m_used; }
    void separate();
    JsonStream& open(char bracket);
    JsonStream& close(char bracket);
    void raw(std::string_view text);
    void quoted(std::string_view utf8);

    // Sized ahead and written through m_data; only the first m_used bytes are text. Qt leaves
    // the bytes a resize adds unfilled, so sizing ahead costs nothing.
    QByteArray m_out;
    char* m_data = nullptr;
    qsizetype m_used = 0;
    // Whether the innermost open object or array has a value already; a key's value never
    // takes a comma.
    std::vector<bool> m_hasValue;
    bool m_afterKey = false;
};

}  // namespace korvina::base
