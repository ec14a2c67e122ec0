/*
 * Drives timers from a clock that is moved by hand, so no test waits for real time. A test starts
 * timers, calls advance and checks which callbacks ran. One advance runs the callbacks that fall
 * due on the way, in order of deadline, and moves now by the full step.
 */
#include "app/platform/clock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace korvina {

TEST(ManualClock, firesDueTimersInTimeOrderAndRepeats) {
    ManualClock clock;
    const QDateTime start = clock.now();
    std::vector<std::string> fired;
    auto every20s = clock.createTimer();
    every20s->setCallback([&] { fired.push_back("sync"); });
    every20s->start(20s, true);
    auto once2s = clock.createTimer();
    once2s->setCallback([&] { fired.push_back("debounce"); });
    once2s->start(2s, false);

    clock.advance(1s);
    EXPECT_TRUE(fired.empty());
    // This step runs from second 1 to second 46: debounce is due at 2, sync at 20 and 40, and the
    // next sync at 60 lies beyond it.
    clock.advance(45s);
    EXPECT_EQ(fired, (std::vector<std::string>{"debounce", "sync", "sync"}));
    EXPECT_EQ(clock.now(), start.addSecs(46));
    EXPECT_FALSE(once2s->isActive());
    EXPECT_TRUE(every20s->isActive());
}

TEST(ManualClock, stoppedRestartedAndDestroyedTimersBehave) {
    ManualClock clock;
    int count = 0;
    {
        auto t = clock.createTimer();
        t->setCallback([&] { ++count; });
        t->start(5s, false);
        EXPECT_EQ(clock.activeTimerCount(), 1);
    }
    EXPECT_EQ(clock.activeTimerCount(), 0);
    clock.advance(10s);
    EXPECT_EQ(count, 0);

    auto t = clock.createTimer();
    t->setCallback([&] { ++count; });
    t->start(5s, false);
    // The clock stands at 10, so the first deadline is 15. The restart at 14 moves it to 19:
    // nothing may fire at 18, and the last second brings the single call.
    clock.advance(4s);
    t->start(5s, false);  // a restart pushes the deadline (the debounce relies on it)
    clock.advance(4s);
    EXPECT_EQ(count, 0);
    clock.advance(1s);
    EXPECT_EQ(count, 1);
    t->start(5s, true);
    t->stop();
    clock.advance(20s);
    EXPECT_EQ(count, 1);
}

TEST(ManualClock, callbackMayStartAnotherTimer) {
    ManualClock clock;
    auto second = clock.createTimer();
    int secondFired = 0;
    second->setCallback([&] { ++secondFired; });
    auto first = clock.createTimer();
    // Runs at second 1 and sets a deadline at second 2, so the advance already under way to second
    // 3 has to notice a timer started from a callback.
    first->setCallback([&] { second->start(1s, false); });
    first->start(1s, false);
    clock.advance(3s);
    EXPECT_EQ(secondFired, 1);
}

}  // namespace korvina
