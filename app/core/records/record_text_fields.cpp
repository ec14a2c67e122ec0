/*
 * Reads typed values out of simdjson On-Demand JSON and answers false or nullptr as soon as a
 * value is not in the expected form. A FieldWalk hands out an object's values in the order the
 * caller names the keys, and the readers turn each value into a Qt or plain type. On-Demand moves
 * forward through the text once, so a value has to be read before the walk goes on. The number
 * readers share boostNumber, and the date readers share the UTC parser of iso_time.h.
 */
#include "app/core/records/record_text_fields.h"

#include "app/base/iso_time.h"

#include <cstring>
#include <limits>

namespace korvina::core::text_fields {

namespace {

using simdjson::ondemand::json_type;

// simdjson's get returns an error code, zero for success, hence the negation here and the bare
// `get(...)` tested as failure elsewhere. Asking for the type does not consume the value, so it
// can still be read afterwards.
bool typeOf(Value& v, json_type& type) {
    return !v.type().get(type);
}

// Boost.JSON's powers of ten are these exact doubles up to 1e22.
constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

// Gathers all digits into one whole mantissa and counts those after the point, then scales once.
// "-12.50" gives mantissa 1250 and fraction 2, so the result is -1250 / 100 = -12.5. False means
// the caller must not use the outputs, as `isReal` may already be set.
bool boostNumber(std::string_view token, bool& isReal, std::int64_t& integer, double& real) {
    // simdjson's raw token can carry the whitespace that follows the number, which would fail the
    // whole-token check below.
    while (!token.empty() && (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' ||
                              token.back() == '\r'))
        token.remove_suffix(1);
    std::size_t i = 0;
    const bool negative = i < token.size() && token[i] == '-';
    if (negative) ++i;
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction = 0;
    // JSON's integer part: "0" or a digit 1-9 and more digits.
    if (i >= token.size() || !isDigit(token[i])) return false;
    // Nothing more is taken after a leading zero, so "01" stops at the 1 and fails the whole-token
    // check.
    if (token[i] == '0') {
        ++i;
        ++digits;
    } else {
        for (; i < token.size() && isDigit(token[i]); ++i, ++digits)
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(token[i] - '0');
    }
    isReal = false;
    if (i < token.size() && token[i] == '.') {
        isReal = true;
        ++i;
        if (i >= token.size() || !isDigit(token[i])) return false;
        for (; i < token.size() && isDigit(token[i]); ++i, ++digits, ++fraction)
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(token[i] - '0');
    }
    int exponent = 0;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        isReal = true;
        ++i;
        bool down = false;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) down = token[i++] == '-';
        if (i >= token.size() || !isDigit(token[i])) return false;
        int expDigits = 0;
        for (; i < token.size() && isDigit(token[i]); ++i, ++expDigits)
            exponent = exponent * 10 + (token[i] - '0');
        if (expDigits > 3) return false;
        if (down) exponent = -exponent;
    }
    // The mantissa may have wrapped while it was gathered, which is harmless for unsigned
    // arithmetic because more than 18 digits are refused here. 18 digits stay below 2^63, so the
    // signed casts below are exact. Zeros count too: "0.50" has three digits.
    if (i != token.size() || digits > 18) return false;
    if (!isReal) {
        integer =
            negative ? -static_cast<std::int64_t>(mantissa) : static_cast<std::int64_t>(mantissa);
        return true;
    }
    // Boost.JSON drops a real's digits past 2^53 and then rounds twice; below that, and with
    // exact powers of ten, its one division or product is the exact rounding.
    const int e = exponent - fraction;
    // With "1.5e3", mantissa 15, fraction 1 and exponent 3 give e = 2, so 15 * 100 = 1500. The
    // bound on e also keeps the index inside kPowers.
    if (e < -22 || e > 22 || mantissa > 9007199254740991ULL) return false;
    double x = static_cast<double>(mantissa);
    // Negated as a double, so "-0.0" keeps its sign.
    if (negative) x = -x;
    real = e < 0 ? x / kPowers[-e] : x * kPowers[e];
    return true;
}

bool isNull(Value& v) {
    json_type type;
    return typeOf(v, type) && type == json_type::null;
}

// JSON null takes the fallback, or fails when there is none. The text is copied into the QString,
// so it does not depend on the parser's buffer.
bool text(Value& v, QString& out, const QString* fallback) {
    json_type type;
    if (!typeOf(v, type)) return false;
    if (type == json_type::null) {
        if (!fallback) return false;
        out = *fallback;
        return true;
    }
    std::string_view s;
    if (type != json_type::string || v.get_string().get(s)) return false;
    out = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    return true;
}

namespace {

// Null is "none"; anything else must read as a value.
template <typename T, typename Read>
bool optionalOf(Value& v, std::optional<T>& out, Read read) {
    if (isNull(v)) {
        out.reset();
        return true;
    }
    // Read into a local first, so a failed read leaves `out` as it was.
    T value;
    if (!read(v, value)) return false;
    out = std::move(value);
    return true;
}

}  // namespace

bool optionalText(Value& v, std::optional<QString>& out) {
    // Null is already handled by optionalOf, so the inner read needs no fallback.
    return optionalOf(v, out, [](Value& x, QString& s) { return text(x, s, nullptr); });
}

bool real(Value& v, double& out, const double* fallback) {
    json_type type;
    if (!typeOf(v, type)) return false;
    if (type == json_type::null) {
        if (!fallback) return false;
        out = *fallback;
        return true;
    }
    if (type != json_type::number) return false;
    bool isReal = false;
    std::int64_t i = 0;
    // boostNumber fills `out` only for a real; a token such as "5" arrives in `i` and is converted
    // below.
    if (!boostNumber(v.raw_json_token(), isReal, i, out)) return false;
    if (!isReal) out = static_cast<double>(i);
    return true;
}

bool integer(Value& v, int& out) {
    json_type type;
    if (!typeOf(v, type) || type != json_type::number) return false;
    bool isReal = false;
    std::int64_t i = 0;
    double d = 0;
    // A real is refused even when its value is whole: "5.0" and "5e0" both fail.
    if (!boostNumber(v.raw_json_token(), isReal, i, d) || isReal) return false;
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(i);
    return true;
}

bool flag(Value& v, bool& out, bool fallback) {
    json_type type;
    if (!typeOf(v, type)) return false;
    if (type == json_type::null) {
        out = fallback;
        return true;
    }
    return type == json_type::boolean && !v.get_bool().get(out);
}

namespace {

// Writes `msecs` only on success; null fails like any other value that is not a string.
bool utcMSecs(Value& v, qint64& msecs) {
    json_type type;
    std::string_view s;
    if (!typeOf(v, type) || type != json_type::string || v.get_string().get(s)) return false;
    const auto parsed = base::parseUtcIsoMSecs(s);
    if (!parsed) return false;
    msecs = *parsed;
    return true;
}

}  // namespace

bool localDateTime(Value& v, QDateTime& out) {
    qint64 msecs = 0;
    if (!utcMSecs(v, msecs)) return false;
    out = base::localDateTimeAt(msecs);
    return true;
}

bool optionalLocalDateTime(Value& v, std::optional<QDateTime>& out) {
    return optionalOf(v, out, [](Value& x, QDateTime& t) { return localDateTime(x, t); });
}

bool optionalDate(Value& v, std::optional<QDate>& out) {
    json_type type;
    if (!typeOf(v, type)) return false;
    if (type == json_type::null) {
        out.reset();
        return true;
    }
    std::string_view s;
    if (type != json_type::string || v.get_string().get(s)) return false;
    // Ten characters are a plain day such as "2024-03-05", taken as it stands with no time zone
    // shift. Longer text is a UTC instant whose local day can differ: "2024-03-05T23:30:00Z" is 6
    // March at UTC+1.
    if (s.size() == 10) {
        // The size counts bytes, so only for ASCII does ten mean ten characters.
        for (char c : s)
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        const QDate day = QDate::fromString(
            QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())), Qt::ISODate);
        if (!day.isValid()) return false;
        out = day;
        return true;
    }
    const auto msecs = base::parseUtcIsoMSecs(s);
    if (!msecs) return false;
    out = base::localDateTimeAt(*msecs).date();
    return true;
}

// A failure to get either iterator leaves the walk failed from the start, and next then returns
// nullptr.
FieldWalk::FieldWalk(simdjson::ondemand::object& object) {
    m_ok = !object.begin().get(m_it) && !object.end().get(m_end);
}

// Moves past the field handed out last. The move waits until the next call because advancing
// earlier would skip the value before the caller has read it.
bool FieldWalk::step() {
    if (m_pending) {
        ++m_it;
        m_pending = false;
    }
    return m_ok;
}

// The pointer leads into m_field, which the next call overwrites, so finish with one value before
// asking for another. A failure is final: m_ok is never set back to true.
Value* FieldWalk::next(std::string_view key) {
    if (!step() || !(m_it != m_end)) return nullptr;
    if ((*m_it).get(m_field)) {
        m_ok = false;
        return nullptr;
    }
    m_pending = true;
    const char* raw = m_field.key().raw();
    // The raw key is the unescaped-as-written text after its opening quote. Checking for the
    // closing quote keeps "id" from matching a longer key such as "idx".
    if (std::memcmp(raw, key.data(), key.size()) != 0 || raw[key.size()] != '"') {
        m_ok = false;
        return nullptr;
    }
    return &m_field.value();
}

// Also false after an earlier failure, so one check at the end covers the whole walk.
bool FieldWalk::atEnd() {
    return step() && !(m_it != m_end);
}

}  // namespace korvina::core::text_fields
