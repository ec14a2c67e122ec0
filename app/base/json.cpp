#include "app/base/json.h"

#include "app/base/iso_time.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace korvina::base {

namespace {

[[noreturn]] void fail(std::string_view key, const char* expected) {
    // Appended piece by piece: GCC 12 flags the chained operator+ form (-Wrestrict) at -O2.
    std::string text = "field \"";
    text.append(key).append("\" ").append(expected);
    throw JsonError(text);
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

json::value parseJson(std::string_view text, json::storage_ptr storage) {
    boost::system::error_code ec;
    json::value v =
        json::parse(json::string_view(text.data(), text.size()), ec, std::move(storage));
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
    // Straight into the result: a large file is not built twice.
    json::serializer writer;
    writer.reset(&v);
    QByteArray out;
    char chunk[16384];
    while (!writer.done()) {
        const json::string_view part = writer.read(chunk, sizeof chunk);
        out.append(part.data(), static_cast<qsizetype>(part.size()));
    }
    return out;
}

QString toQString(json::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

json::string toJsonString(const QString& s) {
    const QByteArray u = s.toUtf8();
    return json::string(json::string_view(u.constData(), static_cast<std::size_t>(u.size())));
}

const json::value* findValue(const json::object& o, std::string_view key) {
    // Readers ask for the fields in the order the program writes them, so the entry after the
    // last one found is tried first: one key compare instead of hashing the key. The compare
    // alone decides, so a stale hint only costs the ordinary lookup.
    thread_local const json::object* lastObject = nullptr;
    thread_local std::size_t lastIndex = 0;
    const json::string_view k(key.data(), key.size());
    const std::size_t next = &o == lastObject ? lastIndex + 1 : 0;
    const json::value* v = nullptr;
    if (next < o.size() && o.begin()[next].key() == k) {
        v = &o.begin()[next].value();
        lastIndex = next;
    } else {
        const auto it = o.find(k);
        if (it == o.end()) return nullptr;
        v = &it->value();
        lastIndex = static_cast<std::size_t>(it - o.begin());
    }
    lastObject = &o;
    return v->is_null() ? nullptr : v;
}

namespace {

// The typed checks, on a value already found: one lookup per field read.
QString stringValue(const json::value& v, std::string_view key) {
    if (!v.is_string()) fail(key, "is not text");
    return toQString(v.get_string());
}

std::int64_t intValue(const json::value& v, std::string_view key) {
    const auto i = exactInt(v);
    if (!i) fail(key, "is not an integer");
    return *i;
}

double numberValue(const json::value& v, std::string_view key) {
    if (!v.is_number()) fail(key, "is not a number");
    return v.to_number<double>();
}

bool boolValue(const json::value& v, std::string_view key) {
    if (!v.is_bool()) fail(key, "is not a boolean");
    return v.get_bool();
}

const json::array& arrayValue(const json::value& v, std::string_view key) {
    if (!v.is_array()) fail(key, "is not a list");
    return v.get_array();
}

}  // namespace

QString requireString(const json::object& o, std::string_view key) {
    return stringValue(present(o, key), key);
}

std::int64_t requireInt(const json::object& o, std::string_view key) {
    return intValue(present(o, key), key);
}

double requireNumber(const json::object& o, std::string_view key) {
    return numberValue(present(o, key), key);
}

bool requireBool(const json::object& o, std::string_view key) {
    return boolValue(present(o, key), key);
}

const json::array& requireArray(const json::object& o, std::string_view key) {
    return arrayValue(present(o, key), key);
}

const json::object& requireObject(const json::object& o, std::string_view key) {
    const auto& v = present(o, key);
    if (!v.is_object()) fail(key, "is not an object");
    return v.get_object();
}

std::optional<QString> optionalString(const json::object& o, std::string_view key) {
    const auto* v = findValue(o, key);
    if (!v) return std::nullopt;
    return stringValue(*v, key);
}

std::optional<std::int64_t> optionalInt(const json::object& o, std::string_view key) {
    const auto* v = findValue(o, key);
    if (!v) return std::nullopt;
    return intValue(*v, key);
}

std::optional<double> optionalNumber(const json::object& o, std::string_view key) {
    const auto* v = findValue(o, key);
    if (!v) return std::nullopt;
    return numberValue(*v, key);
}

std::optional<bool> optionalBool(const json::object& o, std::string_view key) {
    const auto* v = findValue(o, key);
    if (!v) return std::nullopt;
    return boolValue(*v, key);
}

const json::array* optionalArray(const json::object& o, std::string_view key) {
    const auto* v = findValue(o, key);
    if (!v) return nullptr;
    return &arrayValue(*v, key);
}

std::optional<QDateTime> parseIsoDateTime(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    // The form every record writes, read by hand; Qt's general reader is many times slower.
    if (const auto msecs = parseUtcIsoMSecs(QStringView(text)))
        return QDateTime::fromMSecsSinceEpoch(*msecs, Qt::UTC);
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
    const auto text = optionalString(o, key);
    if (!text) return std::nullopt;
    const auto t = parseIsoDateTime(*text);
    if (!t) fail(key, "is not a date");
    return *t;
}

QString formatIsoDateTime(const QDateTime& t) {
    // From the instant alone: toUTC() of a local time asks the system for its zone each time.
    char fixed[kUtcIsoLength];
    if (t.isValid() && writeUtcIso(t.toMSecsSinceEpoch(), fixed))
        return QString::fromLatin1(fixed, static_cast<qsizetype>(kUtcIsoLength));
    const QDateTime utc = t.toUTC();
    const QDate day = utc.date();
    const QTime time = utc.time();
    // Written by hand: a file holds thousands of these and Qt's format-string path is slow.
    // Years without four plain digits are left to Qt.
    if (!utc.isValid() || day.year() < 1 || day.year() > 9999)
        return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
    char16_t text[] = u"0000-00-00T00:00:00.000Z";
    // Each field's digits, right-aligned at its place in the form above.
    const std::pair<int, int> fields[] = {
        {3, day.year()},     {6, day.month()},    {9, day.day()},   {12, time.hour()},
        {15, time.minute()}, {18, time.second()}, {22, time.msec()}};
    for (auto [last, value] : fields) {
        for (int i = last; value > 0; --i, value /= 10)
            text[i] = static_cast<char16_t>(u'0' + value % 10);
    }
    return QString(reinterpret_cast<const QChar*>(text), 24);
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

}  // namespace korvina::base
