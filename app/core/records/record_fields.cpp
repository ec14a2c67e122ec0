#include "app/core/records/record_fields.h"

#include "app/base/iso_time.h"

#include <cmath>
#include <limits>

namespace korvina::core {

namespace {

[[noreturn]] void fail(std::string_view key, const char* expected) {
    throw base::JsonError("field \"" + std::string(key) + "\" " + expected);
}

const json::value* numberOrNull(const json::object& o, std::string_view key) {
    const auto* v = base::findValue(o, key);
    if (v && !v->is_number()) fail(key, "is not a number");
    return v;
}

}  // namespace

QString readText(const json::object& o, std::string_view key) {
    return base::requireString(o, key);
}

QString readText(const json::object& o, std::string_view key, const QString& fallback) {
    return base::optionalString(o, key).value_or(fallback);
}

std::optional<QString> readOptionalText(const json::object& o, std::string_view key) {
    return base::optionalString(o, key);
}

int readInteger(const json::object& o, std::string_view key) {
    const auto* v = numberOrNull(o, key);
    if (!v) fail(key, "is missing");
    if (v->is_int64() || v->is_uint64()) {
        const auto i = v->to_number<double>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
            fail(key, "is out of range");
        return static_cast<int>(v->is_int64() ? v->as_int64()
                                              : static_cast<std::int64_t>(v->as_uint64()));
    }
    const double t = std::trunc(v->as_double());
    if (!std::isfinite(t) || t < std::numeric_limits<int>::min() ||
        t > std::numeric_limits<int>::max())
        fail(key, "is out of range");
    return static_cast<int>(t);
}

double readReal(const json::object& o, std::string_view key) {
    return base::requireNumber(o, key);
}

double readReal(const json::object& o, std::string_view key, double fallback) {
    const auto* v = numberOrNull(o, key);
    return v ? v->to_number<double>() : fallback;
}

double readMoney(const json::object& o, std::string_view key) {
    return roundToGrosze(readReal(o, key));
}

double readMoney(const json::object& o, std::string_view key, double fallback) {
    return roundToGrosze(readReal(o, key, fallback));
}

bool readFlag(const json::object& o, std::string_view key, bool fallback) {
    return base::optionalBool(o, key).value_or(fallback);
}

namespace {

// The fixed UTC form straight to local time in the zone loaded once; any other form through
// the general reader.
std::optional<QDateTime> localDateTime(const json::value& v, std::string_view key) {
    if (!v.is_string()) fail(key, "is not text");
    const json::string& s = v.get_string();
    if (const auto msecs = base::parseUtcIsoMSecs(std::string_view(s.data(), s.size())))
        return base::localDateTimeAt(*msecs);
    const auto t = base::parseIsoDateTime(base::toQString(s));
    if (!t) fail(key, "is not a date");
    return base::localDateTimeAt(t->toMSecsSinceEpoch());
}

}  // namespace

QDateTime readLocalDateTime(const json::object& o, std::string_view key) {
    const auto* v = base::findValue(o, key);
    if (!v) fail(key, "is missing");
    return *localDateTime(*v, key);
}

std::optional<QDateTime> readOptionalLocalDateTime(const json::object& o, std::string_view key) {
    const auto* v = base::findValue(o, key);
    if (!v) return std::nullopt;
    return localDateTime(*v, key);
}

std::optional<QDate> readOptionalDate(const json::object& o, std::string_view key) {
    const auto text = base::optionalString(o, key);
    if (!text) return std::nullopt;
    if (text->size() == 10) {
        const QDate day = QDate::fromString(*text, Qt::ISODate);
        if (!day.isValid()) fail(key, "is not a date");
        return day;
    }
    const auto t = base::parseIsoDateTime(*text);
    if (!t) fail(key, "is not a date");
    return base::localDateTimeAt(t->toMSecsSinceEpoch()).date();
}

double roundToGrosze(double zloty) {
    // Settle the product to a millionth of a grosz first, so the binary error of 1.005 zł does
    // not decide the direction; then halves go away from zero.
    const double grosze = std::round(zloty * 100.0 * 10000.0) / 10000.0;
    return static_cast<double>(std::llround(grosze)) / 100.0;
}

QString isoDayText(const QDate& day) {
    return day.toString(Qt::ISODate);
}

json::value dateValue(const std::optional<QDate>& day) {
    if (!day) return nullptr;
    return base::toJsonString(isoDayText(*day));
}

}  // namespace korvina::core
