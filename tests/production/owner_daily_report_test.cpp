#include "app/production/owner_daily_report.h"
#include "app/production/owner_report_card.h"
#include "app/production/owner_report_model.h"
#include "tests/production/production_fixture.h"
#include "tests/support/wait.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

namespace korvina::production {
namespace {

const QTimeZone kWarsaw("Europe/Warsaw");

QDateTime warsaw(int y, int m, int d, int h, int min) {
    return QDateTime(QDate(y, m, d), QTime(h, min), kWarsaw);
}

core::Order order(const QString& id) {
    core::Order o;
    o.id = id;
    o.number = id;
    o.receivedAt = warsaw(2026, 1, 2, 9, 0);
    o.status = core::OrderStatus::painted;
    return o;
}

// In Warsaw the clock goes forward on 29 March 2026 (a 23-hour day) and back on 25 October
// 2026 (a 25-hour day); a day of 24 fixed hours ends an hour off on both.
TEST(OwnerDailyFigures, todayAndTomorrowAreCalendarDaysWithAnUpperBound) {
    struct Case {
        const char* what;
        QDate today;
        QDateTime at;
        bool today_;
        bool tomorrow;
    };
    const Case cases[] = {
        {"midnight today", {2026, 3, 3}, warsaw(2026, 3, 3, 0, 0), true, false},
        {"a minute before midnight", {2026, 3, 3}, warsaw(2026, 3, 2, 23, 59), false, false},
        {"the last minute of today", {2026, 3, 3}, warsaw(2026, 3, 3, 23, 59), true, false},
        {"midnight tomorrow", {2026, 3, 3}, warsaw(2026, 3, 4, 0, 0), false, true},
        {"midnight the day after", {2026, 3, 3}, warsaw(2026, 3, 5, 0, 0), false, false},
        {"a week ahead", {2026, 3, 3}, warsaw(2026, 3, 10, 8, 0), false, false},
        {"late on the short day", {2026, 3, 29}, warsaw(2026, 3, 29, 23, 30), true, false},
        {"just after the short day", {2026, 3, 29}, warsaw(2026, 3, 30, 0, 30), false, true},
        {"late on the long day", {2026, 10, 25}, warsaw(2026, 10, 25, 23, 30), true, false},
        {"late on a long tomorrow", {2026, 10, 24}, warsaw(2026, 10, 25, 23, 30), false, true},
        {"after a short tomorrow", {2026, 3, 28}, warsaw(2026, 3, 30, 0, 30), false, false},
        {"late on a short tomorrow", {2026, 3, 28}, warsaw(2026, 3, 29, 23, 30), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::AppData data;
        core::Order received = order(QStringLiteral("received"));
        received.receivedAt = c.at;
        core::Order collected = order(QStringLiteral("collected"));
        collected.status = core::OrderStatus::collected;
        collected.collectedAt = c.at;
        core::Order due = order(QStringLiteral("due"));
        due.dueAt = c.at;
        core::Order dueButCollected = collected;
        dueButCollected.id = QStringLiteral("due-collected");
        dueButCollected.collectedAt = warsaw(2026, 1, 2, 9, 0);
        dueButCollected.dueAt = c.at;
        core::CoatingRecord run;
        run.orderId = QStringLiteral("due");
        run.createdAt = c.at;
        run.powderUsedKg = 1.25;
        data.orders = {received, collected, due, dueButCollected};
        data.coatingRecords = {run, run};
        const OwnerDailyFigures f = ownerDailyFigures(data, c.today, kWarsaw);
        EXPECT_EQ(f.receivedToday, c.today_ ? 1 : 0);
        EXPECT_EQ(f.collectedToday, c.today_ ? 1 : 0);
        EXPECT_EQ(f.paintedToday, c.today_ ? 1 : 0);  // two records of one order
        EXPECT_DOUBLE_EQ(f.powderUsedKg, c.today_ ? 2.5 : 0.0);
        EXPECT_EQ(f.dueTomorrow, c.tomorrow ? 1 : 0);
    }
}

TEST(OwnerDailyFigures, openWorkMoneyAndStockGiveTheirTiles) {
    core::AppData data;
    core::Order waiting = order(QStringLiteral("w"));
    waiting.status = core::OrderStatus::accepted;
    waiting.areaM2 = 12.34;
    waiting.revenueGross = 100.0;
    waiting.amountPaid = 30.5;
    waiting.dueAt = warsaw(2026, 3, 2, 23, 59);  // late
    core::Order dueToday = order(QStringLiteral("t"));
    dueToday.dueAt = warsaw(2026, 3, 3, 0, 0);  // not late yet
    dueToday.revenueGross = 50.0;
    dueToday.amountPaid = 80.0;  // overpaid: owes nothing
    core::Order free = order(QStringLiteral("f"));
    free.revenueGross = 0.0;  // nothing to pay, so not unpaid
    core::Order lateButCollected = order(QStringLiteral("c"));
    lateButCollected.status = core::OrderStatus::collected;
    lateButCollected.dueAt = warsaw(2026, 2, 1, 8, 0);
    lateButCollected.revenueGross = 1200.0;
    data.orders = {waiting, dueToday, free, lateButCollected};
    core::Powder atMinimum;
    atMinimum.quantityKg = 5.0;
    atMinimum.minimumKg = 5.0;
    core::Powder plenty;
    plenty.quantityKg = 5.01;
    plenty.minimumKg = 5.0;
    data.powders = {atMinimum, plenty};

    const OwnerDailyFigures f = ownerDailyFigures(data, QDate(2026, 3, 3), kWarsaw);
    EXPECT_EQ(f.overdue, 1);
    EXPECT_EQ(f.unpaidOrders, 2);
    EXPECT_EQ(f.lowStockPaints, 1);
    EXPECT_DOUBLE_EQ(orderAmountDue(dueToday), 0.0);
    QStringList values;
    for (const DailyReportTile& t : ownerDailyTiles(f)) values << t.label + ": " + t.value;
    EXPECT_EQ(values,
              (QStringList{"Przyjęte dzisiaj: 0", "Pomalowane dzisiaj: 0", "Wydane dzisiaj: 0",
                           "Zużyty proszek: 0.00 kg", "Czeka na malowanie: 12.3 m²", "Opóźnione: 1",
                           "Należności: 1269.50 zł"}));
    EXPECT_EQ(unpaidChip(f), QStringLiteral("Niezapłacone: 2 zleceń"));
    EXPECT_EQ(lowStockChip(f), QStringLiteral("Niski stan: 1 farb"));
    EXPECT_EQ(dueTomorrowChip(f), QStringLiteral("Na jutro: 0 zleceń"));
    EXPECT_EQ(ownerDailyDateLine(QDate(2026, 3, 3)), QStringLiteral("Dzisiaj • 03.03.2026"));
}

json::object activity(const char* type, json::value actor) {
    return json::object{{"event_type", type}, {"actor_name", std::move(actor)}};
}

TEST(StaffActivity, actorsAreCountedMostFirstAndNamelessRowsBelongToTheSystem) {
    QList<json::object> rows = {activity("payment_changed", "Ewa"),
                                activity("status_changed", "  Jan "),
                                activity("payment_changed", nullptr),
                                activity("status_changed", "   "),
                                json::object{{"event_type", "status_changed"}},
                                activity("status_changed", "Jan"),
                                activity("status_changed", "Ola"),
                                activity("status_changed", "Piotr"),
                                activity("status_changed", "Kasia"),
                                activity("status_changed", "Tomek"),
                                activity("status_changed", "Zofia"),
                                activity("status_changed", "Ewa")};
    const StaffActivitySummary s = summarizeStaffActivity(rows, 300);
    EXPECT_EQ(s.payments, 2);
    EXPECT_EQ(s.changes, 300);  // the backend's count, not the rows it sent
    QStringList chips;
    for (const ActorCount& a : s.actors) chips << actorChipText(a);
    // Seven actors: ties keep the order of first appearance, the seventh is left out.
    EXPECT_EQ(chips, (QStringList{"System Korvina: 3 zmian", "Ewa: 2 zmian", "Jan: 2 zmian",
                                  "Ola: 1 zmiana", "Piotr: 1 zmiana", "Kasia: 1 zmiana"}));
    EXPECT_EQ(paymentsChipText(s), QStringLiteral("Zarejestrowane wpłaty: 2"));
    EXPECT_EQ(changesChipText(s), QStringLiteral("Zmiany w zleceniach: 300"));
    EXPECT_EQ(summarizeStaffActivity({}, 0), StaffActivitySummary{});
}

// A backend answer the test releases when it chooses, so that answers can arrive late or out
// of order.
struct HeldAnswer {
    QDateTime since;
    std::unique_ptr<QTimer> gate = std::make_unique<QTimer>();
    OrderActivityAnswer answer;
    bool fails = false;
};

QCoro::Task<OrderActivityAnswer> heldFetch(HeldAnswer* held) {
    co_await korvina::test::timerFired(held->gate.get());
    if (held->fails) throw std::runtime_error("offline");
    co_return held->answer;
}

class OwnerReportModelTest : public test::WorkspaceTest {
protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        clock.setNow(warsaw(2026, 3, 28, 23, 30));
        model = std::make_unique<OwnerDailyReportModel>(
            *state,
            [this](QDateTime since) {
                asked.push_back(std::make_unique<HeldAnswer>());
                asked.back()->since = since;
                return heldFetch(asked.back().get());
            },
            kWarsaw);
    }
    void TearDown() override {
        model.reset();
        WorkspaceTest::TearDown();
    }
    void answer(std::size_t i, std::int64_t total, bool fails = false) {
        asked[i]->answer.total = total;
        asked[i]->fails = fails;
        asked[i]->gate->setSingleShot(true);
        asked[i]->gate->start(0);
        for (int n = 0; n < 3; ++n) QCoreApplication::processEvents();
    }

    std::deque<std::unique_ptr<HeldAnswer>> asked;
    std::unique_ptr<OwnerDailyReportModel> model;
};

TEST_F(OwnerReportModelTest, theFiguresFollowEveryEditOfTheDataAndTheDayButNotANotice) {
    EXPECT_EQ(model->figures().receivedToday, 0);
    state->change([](core::AppData& d) {
        core::Order o = order(QStringLiteral("dzisiejsze"));
        o.receivedAt = warsaw(2026, 3, 28, 8, 0);
        d.orders.append(o);
    });
    EXPECT_EQ(model->figures().receivedToday, 1);
    state->setLastNotice(QStringLiteral("Zapisano."));
    EXPECT_EQ(model->figures().receivedToday, 1);
    state->change([](core::AppData& d) { d.orders.last().receivedAt = warsaw(2026, 3, 27, 8, 0); });
    EXPECT_EQ(model->figures().receivedToday, 0);
    state->change([](core::AppData& d) { d.orders.last().receivedAt = warsaw(2026, 3, 29, 8, 0); });
    EXPECT_EQ(model->figures().receivedToday, 0);
    clock.advance(std::chrono::hours(1));  // past midnight: that order is today's now
    EXPECT_EQ(model->figures().receivedToday, 1);
}

TEST_F(OwnerReportModelTest, asksOncePerAppearanceSyncAndDayAndNotOnARedraw) {
    EXPECT_TRUE(asked.empty());  // not yet shown
    model->setShown(true);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]->since, warsaw(2026, 3, 28, 0, 0));
    EXPECT_EQ(model->activity(), OwnerDailyReportModel::Activity::Loading);
    answer(0, 7);
    EXPECT_EQ(model->activity(), OwnerDailyReportModel::Activity::Loaded);
    EXPECT_EQ(model->staffActivity().changes, 7);

    for (int i = 0; i < 3; ++i)
        state->change([](core::AppData& d) { d.orders.append(order(QStringLiteral("x"))); });
    EXPECT_EQ(asked.size(), 1u);  // the figures follow, the answer is kept
    EXPECT_EQ(model->figures().receivedToday, 0);
    EXPECT_EQ(model->staffActivity().changes, 7);

    state->setSyncing(true);
    EXPECT_EQ(asked.size(), 1u);
    state->setSyncing(false);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(model->staffActivity().changes, 7);  // shown until the new answer comes
    answer(1, 9);
    EXPECT_EQ(model->staffActivity().changes, 9);

    // Midnight before the short day: a new day, a new question from its own midnight.
    clock.advance(std::chrono::minutes(31));
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2]->since, warsaw(2026, 3, 29, 0, 0));
    EXPECT_EQ(model->today(), QDate(2026, 3, 29));
    EXPECT_EQ(model->activity(), OwnerDailyReportModel::Activity::Loading);
    answer(2, 1);

    // Hidden, nothing is asked; shown again, once.
    model->setShown(false);
    state->setSyncing(true);
    state->setSyncing(false);
    EXPECT_EQ(asked.size(), 3u);
    model->setShown(true);
    EXPECT_EQ(asked.size(), 4u);
    answer(3, 1);
}

TEST_F(OwnerReportModelTest, anOlderAnswerArrivingLateIsDroppedAndAFailureIsShown) {
    model->setShown(true);
    state->setSyncing(true);
    state->setSyncing(false);
    ASSERT_EQ(asked.size(), 2u);
    answer(1, 5);
    answer(0, 99);  // the first question's answer, overtaken
    EXPECT_EQ(model->staffActivity().changes, 5);

    state->setSyncing(true);
    state->setSyncing(false);
    answer(2, 0, true);
    EXPECT_EQ(model->activity(), OwnerDailyReportModel::Activity::Failed);
    EXPECT_EQ(model->staffActivity(), StaffActivitySummary{});

    // An answer still under way when the day changes belongs to yesterday.
    model->setShown(true);
    clock.advance(std::chrono::hours(1));
    ASSERT_EQ(asked.size(), 5u);
    answer(3, 42);
    EXPECT_EQ(model->activity(), OwnerDailyReportModel::Activity::Loading);
    answer(4, 3);
    EXPECT_EQ(model->staffActivity().changes, 3);
}

QCoro::Task<OrderActivityAnswer> noChanges(QDateTime) {
    co_return OrderActivityAnswer{};
}

QCoro::Task<OrderActivityAnswer> unreachable(QDateTime) {
    throw std::runtime_error("offline");
    co_return OrderActivityAnswer{};
}

QCoro::Task<OrderActivityAnswer> oneChange(QDateTime) {
    co_return OrderActivityAnswer{
        {json::object{{"event_type", "status_changed"}, {"actor_name", "Ewa"}}}, 1};
}

TEST_F(OwnerReportModelTest, theCardShowsTheActivityItGotAndForwardsItsButtons) {
    struct Case {
        OrderActivityFetch fetch;
        QStringList texts;
    };
    const Case cases[] = {
        {noChanges,
         {"Zarejestrowane wpłaty: 0", "Zmiany w zleceniach: 0",
          "Nie zarejestrowano jeszcze dzisiejszych zmian."}},
        {unreachable,
         {"Zarejestrowane wpłaty: 0", "Zmiany w zleceniach: 0",
          "Aktywność pojawi się po ponownej synchronizacji."}},
        {oneChange, {"Zarejestrowane wpłaty: 0", "Zmiany w zleceniach: 1", "Ewa: 1 zmiana"}},
    };
    for (const Case& c : cases) {
        QList<ReportDestination> opened;
        OwnerDailyReportCard card(new OwnerDailyReportModel(*state, c.fetch, kWarsaw),
                                  [&](ReportDestination to) { opened << to; });
        card.show();
        for (int n = 0; n < 3; ++n) QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* activity = card.findChild<QWidget*>(QStringLiteral("staffActivity"));
        ASSERT_NE(activity, nullptr);
        QStringList shown;
        for (QLabel* label : activity->findChildren<QLabel*>()) shown << label->text();
        EXPECT_EQ(shown, QStringList{"Aktywność zespołu dzisiaj"} + c.texts);
        EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("reportDate"))->text(),
                  QStringLiteral("Dzisiaj • 28.03.2026"));
        for (const char* button : {"reportOpenOrders", "reportLowStock", "reportUnpaid"})
            card.findChild<QPushButton*>(QString::fromLatin1(button))->click();
        EXPECT_EQ(opened,
                  (QList<ReportDestination>{ReportDestination::Orders, ReportDestination::Paints,
                                            ReportDestination::Orders}));
    }
}

}  // namespace
}  // namespace korvina::production
