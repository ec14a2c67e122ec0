#include "app/base/json_stream.h"

#include "app/base/iso_time.h"

#include <boost/json/detail/format.hpp>

#include <algorithm>
#include <cstring>

namespace korvina::base {

namespace {

// Boost.JSON's escapes: the short forms it knows, \u00XX for the other control characters.
constexpr char escapeOf(unsigned char c) {
    switch (c) {
        case '"':
            return '"';
        case '\\':
            return '\\';
        case '\b':
            return 'b';
        case '\t':
            return 't';
        case '\n':
            return 'n';
        case '\f':
            return 'f';
        case '\r':
            return 'r';
        default:
            return c < 0x20 ? 'u' : 0;
    }
}

}  // namespace

JsonStream::JsonStream(std::size_t reserve) {
    m_out.resize(static_cast<qsizetype>(std::max<std::size_t>(reserve, 256)));
    m_data = m_out.data();
}

void JsonStream::grow(qsizetype n) {
    m_out.resize(std::max(m_out.size() * 2, m_used + n));
    m_data = m_out.data();
}

QByteArray JsonStream::take() {
    m_out.resize(m_used);
    m_data = nullptr;
    m_used = 0;
    return std::move(m_out);
}

void JsonStream::raw(std::string_view text) {
    const auto n = static_cast<qsizetype>(text.size());
    std::memcpy(room(n), text.data(), text.size());
    m_used += n;
}

void JsonStream::separate() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_hasValue.empty()) {
        if (m_hasValue.back()) put(',');
        m_hasValue.back() = true;
    }
}

JsonStream& JsonStream::open(char bracket) {
    separate();
    put(bracket);
    m_hasValue.push_back(false);
    return *this;
}

JsonStream& JsonStream::close(char bracket) {
    m_hasValue.pop_back();
    put(bracket);
    return *this;
}

JsonStream& JsonStream::beginObject() {
    return open('{');
}

JsonStream& JsonStream::endObject() {
    return close('}');
}

JsonStream& JsonStream::beginArray() {
    return open('[');
}

JsonStream& JsonStream::endArray() {
    return close(']');
}

JsonStream& JsonStream::key(std::string_view key) {
    separate();
    quoted(key);
    put(':');
    m_afterKey = true;
    return *this;
}

void JsonStream::quoted(std::string_view utf8) {
    static constexpr char hex[] = "0123456789abcdef";
    // At most six bytes for each byte (\u00XX) and the quotes.
    char* out = room(static_cast<qsizetype>(utf8.size()) * 6 + 2);
    *out++ = '"';
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        const char e = escapeOf(c);
        if (!e) {
            *out++ = ch;
        } else if (e != 'u') {
            *out++ = '\\';
            *out++ = e;
        } else {
            std::memcpy(out, "\\u00", 4);
            out[4] = hex[c >> 4];
            out[5] = hex[c & 15];
            out += 6;
        }
    }
    *out++ = '"';
    commit(out);
}

JsonStream& JsonStream::value(const QString& v) {
    separate();
    // Encoded in place; a text with any surrogate goes through Qt, so broken pairs come out
    // exactly as Qt's UTF-8 writes them.
    const char16_t* s = reinterpret_cast<const char16_t*>(v.utf16());
    const qsizetype n = v.size();
    bool simple = true;
    for (qsizetype i = 0; i < n && simple; ++i) simple = s[i] < 0xD800 || s[i] > 0xDFFF;
    if (!simple) {
        const QByteArray u = v.toUtf8();
        quoted(std::string_view(u.constData(), static_cast<std::size_t>(u.size())));
        return *this;
    }
    static constexpr char hex[] = "0123456789abcdef";
    // At most six bytes for each unit (\u00XX; three for any other) and the quotes.
    char* out = room(n * 6 + 2);
    *out++ = '"';
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c < 0x80) {
            const char e = escapeOf(static_cast<unsigned char>(c));
            if (!e) {
                *out++ = static_cast<char>(c);
            } else if (e != 'u') {
                *out++ = '\\';
                *out++ = e;
            } else {
                std::memcpy(out, "\\u00", 4);
                out[4] = hex[c >> 4];
                out[5] = hex[c & 15];
                out += 6;
            }
        } else if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    *out++ = '"';
    commit(out);
    return *this;
}

JsonStream& JsonStream::value(std::string_view utf8) {
    separate();
    quoted(utf8);
    return *this;
}

JsonStream& JsonStream::value(std::int64_t v) {
    separate();
    char buf[boost::json::detail::max_number_chars];
    raw(std::string_view(buf, boost::json::detail::format_int64(buf, v)));
    return *this;
}

JsonStream& JsonStream::value(double v) {
    separate();
    char buf[boost::json::detail::max_number_chars + 8];
    raw(std::string_view(buf, boost::json::detail::format_double(buf, v)));
    return *this;
}

JsonStream& JsonStream::value(bool v) {
    separate();
    raw(v ? "true" : "false");
    return *this;
}

JsonStream& JsonStream::value(const QDateTime& v) {
    separate();
    char text[kUtcIsoLength + 2];
    if (v.isValid() && writeUtcIso(v.toMSecsSinceEpoch(), text + 1)) {
        text[0] = '"';
        text[kUtcIsoLength + 1] = '"';
        raw(std::string_view(text, kUtcIsoLength + 2));
    } else {
        const QByteArray u = formatIsoDateTime(v).toUtf8();
        quoted(std::string_view(u.constData(), static_cast<std::size_t>(u.size())));
    }
    return *this;
}

JsonStream& JsonStream::null() {
    separate();
    raw("null");
    return *this;
}

JsonStream& JsonStream::value(const json::object& v) {
    beginObject();
    for (const auto& kv : v) {
        key(std::string_view(kv.key().data(), kv.key().size()));
        value(kv.value());
    }
    return endObject();
}

JsonStream& JsonStream::value(const json::array& v) {
    beginArray();
    for (const auto& item : v) value(item);
    return endArray();
}

JsonStream& JsonStream::value(const json::value& v) {
    switch (v.kind()) {
        case json::kind::null:
            return null();
        case json::kind::bool_:
            return value(v.get_bool());
        case json::kind::int64:
            return value(v.get_int64());
        case json::kind::uint64: {
            separate();
            char buf[boost::json::detail::max_number_chars];
            raw(std::string_view(buf, boost::json::detail::format_uint64(buf, v.get_uint64())));
            return *this;
        }
        case json::kind::double_:
            return value(v.get_double());
        case json::kind::string:
            return value(std::string_view(v.get_string().data(), v.get_string().size()));
        case json::kind::array:
            return value(v.get_array());
        case json::kind::object:
            return value(v.get_object());
    }
    return *this;
}

}  // namespace korvina::base
