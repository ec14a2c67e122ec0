#include "app/base/iso_time.h"
#include "app/base/json.h"
#include "tests/support/warsaw_zone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

namespace korvina::base {

namespace {

std::optional<qint64> qtInstant(const QString& text) {
    const QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid()) return std::nullopt;
    return t.toMSecsSinceEpoch();
}

QString qtText(qint64 msecs) {
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

QString handText(qint64 msecs) {
    char out[kUtcIsoLength];
    if (!writeUtcIso(msecs, out)) return QStringLiteral("(none)");
    return QString::fromLatin1(out, static_cast<qsizetype>(kUtcIsoLength));
}

}  // namespace

// The hand reader agrees with Qt's on every text of the fixed form it accepts, and leaves the
// rest (which Qt may still read) alone.
TEST(IsoTime, readsTheFixedFormAsQtDoes) {
    const char* accepted[] = {
        "2026-03-01T10:00:00.000Z", "2026-03-01T10:00:00Z",     "2024-02-29T23:59:59.999Z",
        "2000-02-29T00:00:00.000Z", "2026-03-29T00:59:59.999Z", "2026-03-29T01:00:00.000Z",
        "2026-10-25T00:30:00.000Z", "2026-10-25T01:30:00.001Z", "1969-12-31T23:59:59.999Z",
        "1970-01-01T00:00:00.000Z", "0001-01-01T00:00:00.000Z", "9999-12-31T23:59:59.999Z",
        "2038-01-19T03:14:08.000Z",
    };
    for (const char* text : accepted) {
        const auto hand = parseUtcIsoMSecs(std::string_view(text));
        ASSERT_TRUE(hand.has_value()) << text;
        EXPECT_EQ(hand, qtInstant(QString::fromLatin1(text))) << text;
        EXPECT_EQ(parseUtcIsoMSecs(QStringView(QString::fromLatin1(text))), hand) << text;
        EXPECT_EQ(handText(*hand), QString::fromLatin1(text).size() == 24
                                       ? QString::fromLatin1(text)
                                       : QString::fromLatin1(text).left(19) + ".000Z");
    }
    // Not a calendar day, another form, or an edge Qt decides (hour 24, a leap second).
    const char* refused[] = {
        "2023-02-29T10:00:00.000Z",
        "1900-02-29T10:00:00.000Z",
        "2026-04-31T10:00:00.000Z",
        "2026-13-01T10:00:00.000Z",
        "2026-03-01T10:60:00.000Z",
        "2026-03-01T24:00:00.000Z",
        "2026-12-31T23:59:60.000Z",
        "0000-01-01T00:00:00.000Z",
        "2026-03-01T10:00:00.00Z",
        "2026-03-01T10:00:00.000",
        "2026-03-01T11:00:00+01:00",
        "2026-03-01 10:00:00.000Z",
        "2026-03-01T10:00:00.0000Z",
        "2026-3-01T10:00:00.000Z",
        "",
        "wczoraj",
    };
    for (const char* text : refused)
        EXPECT_FALSE(parseUtcIsoMSecs(std::string_view(text)).has_value()) << text;
    // Whatever the hand reader leaves, the general reader still reads as before.
    EXPECT_EQ(parseIsoDateTime(QStringLiteral("2026-03-01T24:00:00.000Z"))->toMSecsSinceEpoch(),
              qtInstant(QStringLiteral("2026-03-01T24:00:00.000Z")));
    EXPECT_EQ(parseIsoDateTime(QStringLiteral("2026-03-01T11:00:00+01:00"))->toMSecsSinceEpoch(),
              *parseUtcIsoMSecs(std::string_view("2026-03-01T10:00:00.000Z")));
}

// Over three decades at odd steps (every month length, leap days, both sides of every DST
// change), writing and reading back agree with Qt to the millisecond.
TEST(IsoTime, writesEveryInstantAsQtDoesAndReadsItBack) {
    const qint64 from = *qtInstant(QStringLiteral("1999-12-31T00:00:00.000Z"));
    const qint64 to = *qtInstant(QStringLiteral("2031-01-01T00:00:00.000Z"));
    int checked = 0;
    for (qint64 ms = from; ms < to; ms += 25'200'000 + 4'321) {
        const QString text = handText(ms);
        ASSERT_EQ(text, qtText(ms)) << ms;
        ASSERT_EQ(parseUtcIsoMSecs(QStringView(text)), ms) << text.toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 38000);
    for (qint64 ms :
         {*qtInstant(QStringLiteral("0001-01-01T00:00:00.000Z")),
          *qtInstant(QStringLiteral("9999-12-31T23:59:59.999Z")), qint64{-1}, qint64{0}})
        EXPECT_EQ(handText(ms), qtText(ms)) << ms;
    EXPECT_EQ(handText(*qtInstant(QStringLiteral("0001-01-01T00:00:00.000Z")) - 1), "(none)");
    EXPECT_EQ(handText(*qtInstant(QStringLiteral("9999-12-31T23:59:59.999Z")) + 1), "(none)");
}

// Local time comes from the zone loaded once, and follows a change of TZ.
TEST(IsoTime, localTimeMatchesQtAcrossSummerTimeChanges) {
    const char* instants[] = {"2026-03-29T00:59:59.999Z", "2026-03-29T01:00:00.000Z",
                              "2026-10-25T00:59:59.999Z", "2026-10-25T01:00:00.000Z",
                              "2025-01-14T23:30:00.000Z", "2024-02-28T23:30:00.000Z"};
    const auto check = [&] {
        for (const char* text : instants) {
            const qint64 ms = *parseUtcIsoMSecs(std::string_view(text));
            const QDateTime expected = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime();
            const QDateTime local = localDateTimeAt(ms);
            EXPECT_EQ(local.toMSecsSinceEpoch(), ms) << text;
            EXPECT_EQ(local.date(), expected.date()) << text;
            EXPECT_EQ(local.time(), expected.time()) << text;
            EXPECT_EQ(local.offsetFromUtc(), expected.offsetFromUtc()) << text;
        }
    };
    check();
    {
        test::WarsawZone zone;
        check();
        EXPECT_EQ(
            localDateTimeAt(*parseUtcIsoMSecs(std::string_view("2024-02-28T23:30:00.000Z"))).date(),
            QDate(2024, 2, 29));
    }
    check();
}

// The offsets kept per thread give what the zone itself gives, wherever the instants fall and in
// whatever order they come: both sides of each change, before the zone's first change and past
// its last table year, from several threads at once.
TEST(IsoTime, localTimeKeepsTheZonesOffsetsAcrossCenturiesAndThreads) {
    test::WarsawZone zone;
    std::vector<qint64> instants;
    for (const char* text :
         {"1890-06-01T12:00:00.000Z", "1915-08-04T22:00:00.000Z", "1946-04-14T00:59:59.999Z",
          "1977-04-03T00:00:00.000Z", "2026-03-29T00:59:59.999Z", "2026-03-29T01:00:00.000Z",
          "2026-10-25T00:59:59.999Z", "2026-10-25T01:00:00.000Z", "2051-03-26T01:00:00.000Z",
          "2051-10-29T00:59:59.999Z", "9999-12-31T23:59:59.999Z"})
        instants.push_back(*parseUtcIsoMSecs(std::string_view(text)));
    // A day and a half apart from 1960 to 2060, shuffled: many spans, met in no order.
    for (qint64 ms = *parseUtcIsoMSecs(std::string_view("1960-01-01T00:00:00.000Z"));
         ms < *parseUtcIsoMSecs(std::string_view("2060-01-01T00:00:00.000Z"));
         ms += 36 * 3'600'000 + 7)
        instants.push_back(ms);
    std::mt19937 random(7);
    std::shuffle(instants.begin() + 11, instants.end(), random);
    const QTimeZone warsaw("Europe/Warsaw");
    const auto mismatches = [&] {
        int wrong = 0;
        for (qint64 ms : instants) {
            const QDateTime expected = QDateTime::fromMSecsSinceEpoch(ms, warsaw);
            const QDateTime local = localDateTimeAt(ms);
            if (local.toMSecsSinceEpoch() != ms || local.date() != expected.date() ||
                local.time() != expected.time() ||
                local.offsetFromUtc() != expected.offsetFromUtc())
                ++wrong;
        }
        return wrong;
    };
    EXPECT_EQ(mismatches(), 0);
    std::vector<int> wrong(4, -1);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < wrong.size(); ++i)
        threads.emplace_back([&, i] { wrong[i] = mismatches(); });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace korvina::base
