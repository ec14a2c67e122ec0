#include "app/services/notification_check.h"

#include "app/core/app_state.h"
#include "app/core/data_file.h"
#include "app/platform/clock.h"
#include "tests/support/fake_backend_link.h"
#include "tests/support/fake_platform.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <ctime>

using namespace std::chrono_literals;

namespace korvina::services {
namespace {

// Local time is the shop's: both daylight-saving days of Warsaw are in the fixture.
const bool kWarsaw = [] {
    qputenv("TZ", "Europe/Warsaw");
    tzset();
    return true;
}();

QDateTime at(int y, int m, int d, int h = 10) {
    return QDateTime(QDate(y, m, d), QTime(h, 0));
}

core::Order order(const QString& id, core::OrderStatus status, std::optional<QDateTime> due) {
    core::Order o;
    o.id = id;
    o.status = status;
    o.dueAt = due;
    return o;
}

core::Powder powder(const QString& id, double kg, double minimum) {
    core::Powder p;
    p.id = id;
    p.quantityKg = kg;
    p.minimumKg = minimum;
    return p;
}

std::optional<QString> bodyOf(const QList<DesktopNotice>& notices, int id) {
    for (const DesktopNotice& n : notices)
        if (n.id == id) return n.body;
    return std::nullopt;
}

QString keyOf(const QList<DesktopNotice>& notices, int id) {
    for (const DesktopNotice& n : notices)
        if (n.id == id) return n.key;
    return {};
}

TEST(NotificationNotices, KeysAndBodiesOverTheFixture) {
    ASSERT_TRUE(kWarsaw);
    core::AppData d;
    const QDate today(2026, 1, 5);
    d.orders = {order("o3", core::OrderStatus::accepted, at(2026, 1, 2)),
                order("o1", core::OrderStatus::painted, at(2026, 1, 4)),  // overdue and ready
                order("o2", core::OrderStatus::collected, at(2026, 1, 1)),
                order("o4", core::OrderStatus::accepted, at(2026, 1, 5, 23)),
                order("o5", core::OrderStatus::accepted, at(2026, 1, 6, 0)),
                order("o6", core::OrderStatus::accepted, at(2026, 1, 7, 0)),
                order("o7", core::OrderStatus::painted, std::nullopt)};
    d.powders = {powder("p2", 1.0, 2.0), powder("p1", 0.0, 0.0), powder("p3", 5.0, 2.0),
                 powder("p10", 2.0, 2.0)};
    const QList<DesktopNotice> n = stateNotices(d, today);
    ASSERT_EQ(n.size(), 4);
    EXPECT_EQ(keyOf(n, 4101), "overdue:2026-1-5:o1,o3");
    EXPECT_EQ(bodyOf(n, 4101), "2 zlecenia wymagają uwagi.");
    EXPECT_EQ(keyOf(n, 4102), "due:2026-1-5:o4,o5");
    EXPECT_EQ(bodyOf(n, 4102), "2 zlecenia mają termin dziś lub jutro.");
    EXPECT_EQ(keyOf(n, 4103), "powder:2026-1-5:[p1, p10, p2]");
    EXPECT_EQ(bodyOf(n, 4103), "3 farby osiągnęły stan minimalny.");
    EXPECT_EQ(keyOf(n, 4104), "ready:o1,o7");
    EXPECT_EQ(bodyOf(n, 4104), "2 zlecenia czekają na odbiór.");
    EXPECT_EQ(n[0].channelId, "deadlines");
    EXPECT_EQ(n[2].channelName, "Magazyn farb");
}

TEST(NotificationNotices, EmptyListsGiveNoBody) {
    const QList<DesktopNotice> n = stateNotices(core::AppData{}, QDate(2026, 1, 5));
    for (const DesktopNotice& notice : n) EXPECT_FALSE(notice.body) << notice.key.toStdString();
}

// Tomorrow is the next calendar day, also on the days of 23 and 25 hours.
TEST(NotificationNotices, TomorrowOnDaylightSavingDays) {
    for (const QDate today : {QDate(2026, 3, 29), QDate(2026, 10, 25)}) {
        core::AppData d;
        const QDate next = today.addDays(1);
        d.orders = {
            order("late", core::OrderStatus::accepted, QDateTime(next, QTime(0, 0))),
            order("noon", core::OrderStatus::accepted, QDateTime(next, QTime(12, 0))),
            order("night", core::OrderStatus::accepted, QDateTime(today, QTime(23, 30))),
            order("after", core::OrderStatus::accepted, QDateTime(today.addDays(2), QTime(0, 30)))};
        const QList<DesktopNotice> n = stateNotices(d, today);
        EXPECT_EQ(keyOf(n, 4102), "due:" + noticeDateKey(today) + ":late,night,noon")
            << today.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(bodyOf(n, 4101), std::nullopt);
    }
}

TEST(NotificationNotices, PluralForms) {
    const struct {
        int n;
        const char* phrase;
    } cases[] = {{1, "zlecenie wymaga"},    {2, "zlecenia wymagają"}, {3, "zlecenia wymagają"},
                 {5, "zleceń wymaga"},      {12, "zleceń wymaga"},    {14, "zleceń wymaga"},
                 {22, "zlecenia wymagają"}, {112, "zleceń wymaga"},   {0, "zleceń wymaga"}};
    for (const auto& c : cases)
        EXPECT_EQ(pluralForm(c.n, "zlecenie wymaga", "zlecenia wymagają", "zleceń wymaga"),
                  QString::fromUtf8(c.phrase))
            << c.n;
    core::AppData d;
    for (int i = 0; i < 12; ++i)
        d.orders << order(QString::number(i), core::OrderStatus::accepted, at(2026, 1, 1));
    EXPECT_EQ(bodyOf(stateNotices(d, QDate(2026, 1, 5)), 4101), "12 zleceń wymaga uwagi.");
}

TEST(NotificationNotices, PlatformRowsStopAtAMalformedRow) {
    const json::array rows = json::parse(R"([
        {"id": "m1", "title": "Przerwa", "message": "W nocy"},
        {"id": 7, "title": "Nowość", "message": "Raporty"},
        {"id": "m3", "title": null, "message": "x"},
        {"id": "m4", "title": "Po", "message": "y"}])")
                                 .as_array();
    const QList<DesktopNotice> n = platformNotices(rows);
    ASSERT_EQ(n.size(), 2);
    EXPECT_EQ(n[0].id, 4200);
    EXPECT_EQ(n[0].key, "platform:m1");
    EXPECT_EQ(n[1].id, 4201);
    EXPECT_EQ(n[1].key, "platform:7");
    EXPECT_EQ(n[1].body, "Raporty");
}

TEST(NotificationNotices, KeepsAtMost500KeysDroppingTheOldest) {
    QStringList keys;
    for (int i = 0; i < 500; ++i) rememberNotificationKey(keys, QString::number(i));
    rememberNotificationKey(keys, "7");
    EXPECT_EQ(keys.size(), 500);
    EXPECT_EQ(keys[7], "7");
    rememberNotificationKey(keys, "new");
    EXPECT_EQ(keys.size(), 500);
    EXPECT_EQ(keys.first(), "1");
    EXPECT_EQ(keys.last(), "new");
}

QCoro::Task<void> markDone(QCoro::Task<void> task, bool* done) {
    co_await std::move(task);
    *done = true;
}

class DesktopNotificationsTest : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        link = std::make_shared<test::FakeLink>();
        state = std::make_unique<core::AppState>(path("data.json"), clock, link);
        state->change([](core::AppData& d) {
            d.orders = {order("a", core::OrderStatus::accepted, at(2026, 1, 10))};
        });
    }
    void TearDown() override { state->dispose(); }

    std::unique_ptr<DesktopNotifications> make() {
        return std::make_unique<DesktopNotifications>(
            *state, system, [this](core::AppState&) -> QCoro::Task<json::array> {
                // Kept in the coroutine's frame: the check that holds this lambda may be gone
                // when the fetch resumes.
                auto* fixture = this;
                ++fixture->fetches;
                // The first fetch waits for the test, so a second check overlaps it.
                if (fixture->hold) {
                    auto gate = std::make_shared<base::detail::ChainLink>();
                    fixture->gates.push_back(gate);
                    co_await base::detail::ChainLink::Awaiter{gate.get()};
                }
                co_return fixture->platformRows;
            });
    }

    ManualClock clock{at(2026, 1, 15, 9)};
    std::shared_ptr<test::FakeLink> link;
    std::unique_ptr<core::AppState> state;
    test::FakeNotifications system;
    json::array platformRows = json::parse(R"([{"id":"m1","title":"T","message":"M"}])").as_array();
    int fetches = 0;
    bool hold = false;
    std::vector<std::shared_ptr<base::detail::ChainLink>> gates;
};

TEST_F(DesktopNotificationsTest, ShowsEachKeyOnceAcrossChecksAndRestarts) {
    auto n = make();
    test::waitFor(n->start());
    ASSERT_EQ(system.shown.size(), 2u);
    EXPECT_EQ(system.shown[0].id, 4101);
    EXPECT_EQ(system.shown[0].body, "1 zlecenie wymaga uwagi.");
    EXPECT_EQ(system.shown[1].id, 4200);
    test::waitFor(n->runCheck());
    EXPECT_EQ(system.shown.size(), 2u);

    // The keys are saved: a fresh state from the same file shows nothing again.
    const QStringList keys = state->data().sentNotificationKeys;
    EXPECT_TRUE(keys.contains("platform:m1"));
    state->dispose();
    state = std::make_unique<core::AppState>(path("data.json"), clock, link);
    test::waitFor(core::loadAppStateFromDataFile(*state));
    EXPECT_EQ(state->data().sentNotificationKeys, keys);
    test::FakeNotifications second;
    DesktopNotifications again(*state, second, [](core::AppState&) -> QCoro::Task<json::array> {
        co_return json::parse(R"([{"id":"m1","title":"T","message":"M"}])").as_array();
    });
    test::waitFor(again.start());
    EXPECT_TRUE(second.shown.empty());
}

TEST_F(DesktopNotificationsTest, OneMoreOverdueOrderTheSameDayGivesANewNotice) {
    auto n = make();
    test::waitFor(n->start());
    ASSERT_EQ(system.shown.size(), 2u);
    // One more overdue order the same day: a new notice with the new count.
    state->change([](core::AppData& d) {
        d.orders << order("b", core::OrderStatus::accepted, at(2026, 1, 11));
    });
    test::waitFor(n->runCheck());
    ASSERT_EQ(system.shown.size(), 3u);
    EXPECT_EQ(system.shown[2].body, "2 zlecenia wymagają uwagi.");
}

TEST_F(DesktopNotificationsTest, OffOrSignedOutShowsNothingAndKeepsNoKey) {
    state->change([](core::AppData& d) { d.notificationsEnabled = false; });
    auto n = make();
    test::waitFor(n->start());
    link->session = false;
    state->change([](core::AppData& d) { d.notificationsEnabled = true; });
    test::waitFor(n->runCheck());
    EXPECT_TRUE(system.shown.empty());
    EXPECT_TRUE(state->data().sentNotificationKeys.isEmpty());
}

TEST_F(DesktopNotificationsTest, OverlappingChecksShowAKeyOnce) {
    auto n = make();
    hold = true;
    bool startDone = false;
    QCoro::Task<void> starting = markDone(n->start(), &startDone);
    ASSERT_TRUE(test::waitUntil([&] { return gates.size() == 1; }));
    // A periodic or debounced check comes while the first waits for the backend.
    bool secondDone = false;
    QCoro::Task<void> second = markDone(n->runCheck(), &secondDone);
    hold = false;
    gates.front()->finish();
    ASSERT_TRUE(test::waitUntil([&] { return startDone && secondDone; }));
    int platformShown = 0;
    for (const auto& s : system.shown) platformShown += s.id == 4200 ? 1 : 0;
    EXPECT_EQ(platformShown, 1);
    EXPECT_EQ(fetches, 2);
}

TEST_F(DesktopNotificationsTest, ARunEndingWhileTheCheckWaitsForThePlatformShowsNothingMore) {
    auto n = make();
    hold = true;
    bool startDone = false;
    QCoro::Task<void> starting = markDone(n->start(), &startDone);
    ASSERT_TRUE(test::waitUntil([&] { return gates.size() == 1; }));
    ASSERT_EQ(system.shown.size(), 1u);  // the state's notice, before the platform's
    n.reset();
    gates.front()->finish();
    ASSERT_TRUE(test::waitUntil([&] { return startDone; }));
    EXPECT_EQ(system.shown.size(), 1u);
    EXPECT_FALSE(state->data().sentNotificationKeys.contains("platform:m1"));
}

TEST_F(DesktopNotificationsTest, BurstOfChangesGivesOneCheckAndFiveMinutesAnother) {
    auto n = make();
    test::waitFor(n->start());
    const int afterStart = fetches;
    for (int i = 0; i < 10; ++i) {
        state->notify();
        clock.advance(150ms);
    }
    clock.advance(2s);
    ASSERT_TRUE(test::waitUntil([&] { return fetches == afterStart + 1; }));
    clock.advance(5min);
    ASSERT_TRUE(test::waitUntil([&] { return fetches >= afterStart + 2; }));
}

}  // namespace
}  // namespace korvina::services
