#include "app/base/iso_time.h"

#include <cstdlib>
#include <cstring>

namespace korvina::base {

namespace {

constexpr qint64 kMSecsPerDay = 86'400'000;

// Days since 1970-01-01 of a proleptic Gregorian day (H. Hinnant's civil calendar algorithms).
constexpr qint64 daysFromCivil(int y, unsigned m, unsigned d) {
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}

struct Civil {
    int year;
    unsigned month;
    unsigned day;
};

constexpr Civil civilFromDays(qint64 z) {
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const int y = static_cast<int>(yoe) + static_cast<int>(era * 400) + (m <= 2);
    return {y, m, d};
}

constexpr qint64 kFirstMSecs = daysFromCivil(1, 1, 1) * kMSecsPerDay;
constexpr qint64 kEndMSecs = daysFromCivil(10000, 1, 1) * kMSecsPerDay;

constexpr bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

constexpr unsigned daysInMonth(int y, unsigned m) {
    constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

template <typename Char>
std::optional<qint64> parseFixed(const Char* s, std::size_t n) {
    if (n != 20 && n != 24) return std::nullopt;
    // Digits at every place but the separators of "yyyy-MM-ddTHH:mm:ss.zzzZ".
    const auto digits = [s](std::size_t at, std::size_t count, int& out) {
        int v = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            const auto c = static_cast<char32_t>(s[i]);
            if (c < U'0' || c > U'9') return false;
            v = v * 10 + static_cast<int>(c - U'0');
        }
        out = v;
        return true;
    };
    const auto is = [s](std::size_t at, char c) {
        return static_cast<char32_t>(s[at]) == char32_t(c);
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    if (!digits(0, 4, year) || !is(4, '-') || !digits(5, 2, month) || !is(7, '-') ||
        !digits(8, 2, day) || !is(10, 'T') || !digits(11, 2, hour) || !is(13, ':') ||
        !digits(14, 2, minute) || !is(16, ':') || !digits(17, 2, second))
        return std::nullopt;
    if (n == 24) {
        if (!is(19, '.') || !digits(20, 3, msec) || !is(23, 'Z')) return std::nullopt;
    } else if (!is(19, 'Z')) {
        return std::nullopt;
    }
    // Anything unusual (year 0, hour 24, a leap second) is Qt's to judge.
    if (year < 1 || month < 1 || month > 12 || day < 1 ||
        static_cast<unsigned>(day) > daysInMonth(year, static_cast<unsigned>(month)) || hour > 23 ||
        minute > 59 || second > 59)
        return std::nullopt;
    const qint64 days =
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return days * kMSecsPerDay + ((hour * 60 + minute) * 60 + second) * 1000LL + msec;
}

}  // namespace

std::optional<qint64> parseUtcIsoMSecs(std::string_view text) {
    return parseFixed(text.data(), text.size());
}

std::optional<qint64> parseUtcIsoMSecs(QStringView text) {
    return parseFixed(text.utf16(), static_cast<std::size_t>(text.size()));
}

bool writeUtcIso(qint64 msecs, char* out) {
    if (msecs < kFirstMSecs || msecs >= kEndMSecs) return false;
    qint64 days = msecs / kMSecsPerDay;
    qint64 rest = msecs % kMSecsPerDay;
    if (rest < 0) {
        rest += kMSecsPerDay;
        --days;
    }
    const Civil c = civilFromDays(days);
    const auto put = [out](int at, int count, int value) {
        for (int i = at + count - 1; i >= at; --i, value /= 10)
            out[i] = static_cast<char>('0' + value % 10);
    };
    const int ms = static_cast<int>(rest);
    std::memcpy(out, "0000-00-00T00:00:00.000Z", kUtcIsoLength);
    put(0, 4, c.year);
    put(5, 2, static_cast<int>(c.month));
    put(8, 2, static_cast<int>(c.day));
    put(11, 2, ms / 3'600'000);
    put(14, 2, ms / 60'000 % 60);
    put(17, 2, ms / 1000 % 60);
    put(20, 3, ms % 1000);
    return true;
}

const QTimeZone& localTimeZone() {
    // Per thread, so no lock: the load and the save worker each keep their own.
    struct Cache {
        std::string tz;
        bool tzSet = false;
        std::optional<QTimeZone> zone;
    };
    thread_local Cache cache;
    const char* tz = std::getenv("TZ");
    const bool set = tz != nullptr;
    if (!cache.zone || set != cache.tzSet || (set && cache.tz != tz)) {
        cache.tzSet = set;
        cache.tz = set ? tz : "";
        cache.zone = QTimeZone::systemTimeZone();
    }
    return *cache.zone;
}

QDateTime localDateTimeAt(qint64 msecs) {
    const QTimeZone& zone = localTimeZone();
    if (!zone.isValid()) return QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime);
    return QDateTime::fromMSecsSinceEpoch(msecs, zone);
}

}  // namespace korvina::base
