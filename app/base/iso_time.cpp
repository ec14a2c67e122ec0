#include "app/base/iso_time.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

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

namespace {

// A stretch of time over which the zone keeps one offset: [from, to).
struct OffsetSpan {
    qint64 from;
    qint64 to;
    int offset;
};

struct ZoneCache {
    std::string tz;
    bool tzSet = false;
    std::optional<QTimeZone> zone;
    // The spans met so far, by start. A zone changes its offset a couple of times a year, so a
    // whole data file meets a few dozen; each costs the zone two questions once.
    std::vector<OffsetSpan> spans;
    std::size_t lastHit = 0;
};

// Per thread, so no lock: the load's threads and the save worker each keep their own.
ZoneCache& zoneCache() {
    thread_local ZoneCache cache;
    const char* tz = std::getenv("TZ");
    const bool set = tz != nullptr;
    if (!cache.zone || set != cache.tzSet || (set && cache.tz != tz)) {
        cache.tzSet = set;
        cache.tz = set ? tz : "";
        cache.zone = QTimeZone::systemTimeZone();
        cache.spans.clear();
        cache.lastHit = 0;
    }
    return cache;
}

// The zone's offset at the instant from the spans already met, asking the zone only for a new
// span. Qt works a zone's offset out afresh (under a lock of its own) for every date-time made
// in it, which serialises a load's threads on it. Nothing when the zone cannot say where the
// span around the instant starts and ends; the caller then asks the zone itself.
std::optional<int> offsetAt(ZoneCache& c, qint64 msecs) {
    const auto holds = [msecs](const OffsetSpan& s) { return s.from <= msecs && msecs < s.to; };
    if (c.lastHit < c.spans.size() && holds(c.spans[c.lastHit])) return c.spans[c.lastHit].offset;
    auto after = std::upper_bound(c.spans.begin(), c.spans.end(), msecs,
                                  [](qint64 m, const OffsetSpan& s) { return m < s.from; });
    if (after != c.spans.begin() && holds(*std::prev(after))) {
        c.lastHit = static_cast<std::size_t>(std::prev(after) - c.spans.begin());
        return std::prev(after)->offset;
    }
    const QTimeZone& zone = *c.zone;
    if (!zone.hasTransitions()) return std::nullopt;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    const QTimeZone::OffsetData before = zone.previousTransition(at.addMSecs(1));
    const QTimeZone::OffsetData next = zone.nextTransition(at);
    const OffsetSpan span{
        before.atUtc.isValid() ? before.atUtc.toMSecsSinceEpoch()
                               : std::numeric_limits<qint64>::min(),
        next.atUtc.isValid() ? next.atUtc.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max(),
        zone.offsetFromUtc(at)};
    // A zone whose answers do not bracket the instant is asked for every value instead.
    if (!holds(span)) return std::nullopt;
    if (c.spans.size() >= 512) c.spans.clear();  // a file spread over centuries: start over
    after = std::upper_bound(c.spans.begin(), c.spans.end(), span.from,
                             [](qint64 m, const OffsetSpan& s) { return m < s.from; });
    c.lastHit = static_cast<std::size_t>(c.spans.insert(after, span) - c.spans.begin());
    return span.offset;
}

}  // namespace

const QTimeZone& localTimeZone() {
    return *zoneCache().zone;
}

QDateTime localDateTimeAt(qint64 msecs) {
    ZoneCache& c = zoneCache();
    if (!c.zone->isValid()) return QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime);
    // At the zone's offset, the same local date and time as in the zone itself.
    if (const auto offset = offsetAt(c, msecs))
        return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, *offset);
    return QDateTime::fromMSecsSinceEpoch(msecs, *c.zone);
}

}  // namespace korvina::base
