#include "app/base/json.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace korvina::core {

TEST(Json, writerKeepsInsertionOrderAndIntegerVersusReal) {
    base::JsonWriter w;
    w.put("zeta", 1).put("alpha", 2.5).put("mid", QStringLiteral("ąę")).putNull("none");
    w.put("whole", 3.0).putIfPresent("skip", std::optional<int>{});
    EXPECT_EQ(base::serializeJson(w.take()),
              QByteArray(R"({"zeta":1,"alpha":2.5E0,"mid":"ąę","none":null,"whole":3E0})"));
}

TEST(Json, typedReadsNameTheFieldOnFailure) {
    const auto v = base::parseJson(std::string_view(
        R"({"s":"x","i":7,"r":2.5,"whole":4.0,"b":true,"n":null,"a":[1],"big":1e300})"));
    const auto& o = base::asObject(v, "row");
    EXPECT_EQ(base::requireString(o, "s"), "x");
    EXPECT_EQ(base::requireInt(o, "i"), 7);
    EXPECT_EQ(base::requireInt(o, "whole"), 4);
    EXPECT_DOUBLE_EQ(base::requireNumber(o, "i"), 7.0);
    EXPECT_TRUE(base::requireBool(o, "b"));
    EXPECT_FALSE(base::optionalString(o, "n").has_value());
    EXPECT_FALSE(base::optionalInt(o, "missing").has_value());
    EXPECT_EQ(base::requireArray(o, "a").size(), 1u);

    struct Case {
        std::function<void()> read;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[&] { (void)base::requireString(o, "missing"); }, "field \"missing\" is missing"},
        {[&] { (void)base::requireString(o, "n"); }, "field \"n\" is missing"},
        {[&] { (void)base::requireString(o, "i"); }, "field \"i\" is not text"},
        {[&] { (void)base::requireInt(o, "r"); }, "field \"r\" is not an integer"},
        {[&] { (void)base::requireInt(o, "big"); }, "field \"big\" is not an integer"},
        {[&] { (void)base::optionalBool(o, "s"); }, "field \"s\" is not a boolean"},
        {[&] { (void)base::requireArray(o, "s"); }, "field \"s\" is not a list"},
    };
    for (const auto& c : cases) {
        try {
            c.read();
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const base::JsonError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    EXPECT_THROW(base::parseJson(std::string_view("{broken")), base::JsonError);
    EXPECT_THROW((void)base::asObject(base::parseJson(std::string_view("[1]")), "row"),
                 base::JsonError);
}

TEST(Json, datesReadInTheFormsBackendsWriteAndWriteAsUtc) {
    for (const char* text : {"2026-03-01T10:00:00.000Z", "2026-03-01T11:00:00+01:00",
                             "2026-03-01 10:00:00.123456+00", "2026-03-01T10:00:00Z"}) {
        const auto t = base::parseIsoDateTime(QString::fromUtf8(text));
        ASSERT_TRUE(t.has_value()) << text;
        EXPECT_EQ(t->toUTC().toString("yyyy-MM-dd HH:mm"), "2026-03-01 10:00") << text;
    }
    EXPECT_FALSE(base::parseIsoDateTime("wczoraj").has_value());
    EXPECT_EQ(base::formatIsoDateTime(*base::parseIsoDateTime("2026-07-01T12:30:00.250+02:00")),
              "2026-07-01T10:30:00.250Z");
}

TEST(Json, writtenDateTimesKeepTheFixedUtcFormForEveryKindOfTime) {
    const QTimeZone warsaw("Europe/Warsaw");
    const QDateTime cases[] = {
        QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC),
        QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999), Qt::UTC),
        QDateTime(QDate(2026, 1, 1), QTime(0, 30, 5, 7), Qt::OffsetFromUTC, 7200),
        QDateTime(QDate(2026, 3, 29), QTime(3, 30, 0, 250), warsaw),
        QDateTime(QDate(2026, 10, 25), QTime(2, 30), warsaw),
        QDateTime(QDate(2026, 7, 1), QTime(12, 30, 0, 250), Qt::LocalTime),
        QDateTime(QDate(999, 5, 6), QTime(7, 8, 9, 10), Qt::UTC),
        QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC),
        QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC),
        QDateTime(QDate(-44, 3, 15), QTime(12, 0), Qt::UTC),
        QDateTime(),
    };
    for (const QDateTime& t : cases)
        EXPECT_EQ(base::formatIsoDateTime(t), t.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzzZ"))
            << t.toString(Qt::ISODateWithMs).toStdString();
    EXPECT_EQ(base::formatIsoDateTime(
                  QDateTime(QDate(2026, 1, 1), QTime(0, 30, 5, 7), Qt::OffsetFromUTC, 7200)),
              "2025-12-31T22:30:05.007Z");
    EXPECT_EQ(base::formatIsoDateTime(QDateTime()), "");
}

}  // namespace korvina::core
