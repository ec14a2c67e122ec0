#include "app/core/json.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace korvina::core {

namespace {

std::string keyText(std::string_view key) {
    return std::string("\"") + std::string(key) + "\"";
}

[[noreturn]] void fail(std::string_view key, const char* expected) {
    throw JsonError("field " + keyText(key) + " " + expected);
}

const json::value& present(const json::object& o, std::string_view key) {
    const auto* v = findValue(o, key);
    if (!v) fail(key, "is missing");
    return *v;
}

std::optional<std::int64_t> exactInt(const json::value& v) {
    if (v.is_int64()) return v.as_int64();
    if (v.is_uint64()) {
        if (v.as_uint64() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(v.as_uint64());
    }
    // A real with no fraction (a backend may send 3.0 for a numeric column).
    if (v.is_double()) {
        const double d = v.as_double();
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.0e15)
            return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

}  // namespace

json::value parseJson(std::string_view text) {
    boost::system::error_code ec;
    json::value v = json::parse(json::string_view(text.data(), text.size()), ec);
    if (ec) throw JsonError("malformed JSON: " + ec.message());
    return v;
}

json::value parseJson(const QByteArray& text) {
    return parseJson(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

const json::object& asObject(const json::value& v, std::string_view what) {
    if (!v.is_object()) throw JsonError(std::string(what) + " is not an object");
    return v.get_object();
}

const json::array& asArray(const json::value& v, std::string_view what) {
    if (!v.is_array()) throw JsonError(std::string(what) + " is not an array");
    return v.get_array();
}

QByteArray serializeJson(const json::value& v) {
    const std::string s = json::serialize(v);
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

QString toQString(json::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

json::string toJsonString(const QString& s) {
    const QByteArray u = s.toUtf8();
    return json::string(json::string_view(u.constData(), static_cast<std::size_t>(u.size())));
}

const json::value* findValue(const json::object& o, std::string_view key) {
    const auto* v = o.if_contains(json::string_view(key.data(), key.size()));
    if (!v || v->is_null()) return nullptr;
    return v;
}

QString requireString(const json::object& o, std::string_view key) {
    const auto& v = present(o, key);
    if (!v.is_string()) fail(key, "is not text");
    return toQString(v.get_string());
}

std::int64_t requireInt(const json::object& o, std::string_view key) {
    const auto i = exactInt(present(o, key));
    if (!i) fail(key, "is not an integer");
    return *i;
}

double requireNumber(const json::object& o, std::string_view key) {
    const auto& v = present(o, key);
    if (!v.is_number()) fail(key, "is not a number");
    return v.to_number<double>();
}

bool requireBool(const json::object& o, std::string_view key) {
    const auto& v = present(o, key);
    if (!v.is_bool()) fail(key, "is not a boolean");
    return v.get_bool();
}

const json::array& requireArray(const json::object& o, std::string_view key) {
    const auto& v = present(o, key);
    if (!v.is_array()) fail(key, "is not a list");
    return v.get_array();
}

const json::object& requireObject(const json::object& o, std::string_view key) {
    const auto& v = present(o, key);
    if (!v.is_object()) fail(key, "is not an object");
    return v.get_object();
}

std::optional<QString> optionalString(const json::object& o, std::string_view key) {
    if (!findValue(o, key)) return std::nullopt;
    return requireString(o, key);
}

std::optional<std::int64_t> optionalInt(const json::object& o, std::string_view key) {
    if (!findValue(o, key)) return std::nullopt;
    return requireInt(o, key);
}

std::optional<double> optionalNumber(const json::object& o, std::string_view key) {
    if (!findValue(o, key)) return std::nullopt;
    return requireNumber(o, key);
}

std::optional<bool> optionalBool(const json::object& o, std::string_view key) {
    if (!findValue(o, key)) return std::nullopt;
    return requireBool(o, key);
}

const json::array* optionalArray(const json::object& o, std::string_view key) {
    if (!findValue(o, key)) return nullptr;
    return &requireArray(o, key);
}

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid()) t = QDateTime::fromString(text, Qt::ISODate);
    if (!t.isValid()) {
        // Postgres writes "2026-03-01 10:00:00.123456+00": a space and microseconds.
        QString s = text;
        if (s.size() > 10 && s[10] == QLatin1Char(' ')) s[10] = QLatin1Char('T');
        static const QRegularExpression micro(QStringLiteral("(\\.\\d{3})\\d+"));
        s.replace(micro, QStringLiteral("\\1"));
        static const QRegularExpression shortOffset(QStringLiteral("([+-]\\d{2})$"));
        s.replace(shortOffset, QStringLiteral("\\1:00"));
        t = QDateTime::fromString(s, Qt::ISODateWithMs);
    }
    if (!t.isValid()) return std::nullopt;
    return t;
}

QDateTime requireDateTime(const json::object& o, std::string_view key) {
    const auto t = parseIsoDateTime(requireString(o, key));
    if (!t) fail(key, "is not a date");
    return *t;
}

std::optional<QDateTime> optionalDateTime(const json::object& o, std::string_view key) {
    if (!findValue(o, key)) return std::nullopt;
    return requireDateTime(o, key);
}

QString formatIsoDateTime(const QDateTime& t) {
    return t.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

JsonWriter& JsonWriter::put(std::string_view key, const QString& v) {
    m_object[json::string_view(key.data(), key.size())] = toJsonString(v);
    return *this;
}
JsonWriter& JsonWriter::put(std::string_view key, const char* v) {
    return put(key, QString::fromUtf8(v));
}
JsonWriter& JsonWriter::put(std::string_view key, std::int64_t v) {
    m_object[json::string_view(key.data(), key.size())] = v;
    return *this;
}
JsonWriter& JsonWriter::put(std::string_view key, double v) {
    m_object[json::string_view(key.data(), key.size())] = v;
    return *this;
}
JsonWriter& JsonWriter::put(std::string_view key, bool v) {
    m_object[json::string_view(key.data(), key.size())] = v;
    return *this;
}
JsonWriter& JsonWriter::put(std::string_view key, const QDateTime& v) {
    return put(key, formatIsoDateTime(v));
}
JsonWriter& JsonWriter::put(std::string_view key, json::value v) {
    m_object[json::string_view(key.data(), key.size())] = std::move(v);
    return *this;
}
JsonWriter& JsonWriter::putNull(std::string_view key) {
    m_object[json::string_view(key.data(), key.size())] = nullptr;
    return *this;
}

}  // namespace korvina::core
