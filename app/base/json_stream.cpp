#include "app/base/json_stream.h"

#include "app/base/iso_time.h"

#include <boost/json/detail/format.hpp>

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

void JsonStream::separate() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_hasValue.empty()) {
        if (m_hasValue.back()) m_out.push_back(',');
        m_hasValue.back() = true;
    }
}

JsonStream& JsonStream::beginObject() {
    separate();
    m_out.push_back('{');
    m_hasValue.push_back(false);
    return *this;
}

JsonStream& JsonStream::endObject() {
    m_hasValue.pop_back();
    m_out.push_back('}');
    return *this;
}

JsonStream& JsonStream::beginArray() {
    separate();
    m_out.push_back('[');
    m_hasValue.push_back(false);
    return *this;
}

JsonStream& JsonStream::endArray() {
    m_hasValue.pop_back();
    m_out.push_back(']');
    return *this;
}

JsonStream& JsonStream::key(std::string_view key) {
    separate();
    quoted(key);
    m_out.push_back(':');
    m_afterKey = true;
    return *this;
}

void JsonStream::quoted(std::string_view utf8) {
    static constexpr char hex[] = "0123456789abcdef";
    m_out.push_back('"');
    std::size_t plain = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const char e = escapeOf(c);
        if (!e) continue;
        m_out.append(utf8.data() + plain, i - plain);
        plain = i + 1;
        m_out.push_back('\\');
        if (e != 'u') {
            m_out.push_back(e);
        } else {
            m_out.append("u00");
            m_out.push_back(hex[c >> 4]);
            m_out.push_back(hex[c & 15]);
        }
    }
    m_out.append(utf8.data() + plain, utf8.size() - plain);
    m_out.push_back('"');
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
    m_out.push_back('"');
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c < 0x80) {
            const char e = escapeOf(static_cast<unsigned char>(c));
            if (!e) {
                m_out.push_back(static_cast<char>(c));
            } else if (e != 'u') {
                m_out.push_back('\\');
                m_out.push_back(e);
            } else {
                m_out.append("\\u00");
                m_out.push_back(hex[c >> 4]);
                m_out.push_back(hex[c & 15]);
            }
        } else if (c < 0x800) {
            m_out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            m_out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            m_out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            m_out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            m_out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    m_out.push_back('"');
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
