/*
 * Checks that an exception from a detached coroutine ends inside launchDetached: it is written to
 * the diagnostic sink behind the given prefix, passed to the error handler, and does not reach the
 * caller. The sink is global, so a test clears g_lines, installs capture and puts the previous
 * sink back.
 */
#include "app/platform/safe_launch.h"

#include "app/platform/app_error.h"
#include "app/platform/diagnostic_log.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

namespace korvina {
namespace {

QStringList g_lines;
void capture(const QString& line) {
    g_lines << line;
}

QCoro::Task<void> failAfterTimer(bool* started) {
    *started = true;
    QTimer t;
    t.start(1);
    // Suspends here, so the throw comes later from the event loop, after launchDetached has
    // returned. The timer lives in the coroutine's frame and survives the wait.
    co_await t;
    throw AppError(QStringLiteral("Nie udało się."), QStringLiteral("status 500"));
}

}  // namespace

TEST(SafeLaunch, failureOfDetachedTaskIsLoggedAndReportedNotThrown) {
    g_lines.clear();
    auto previous = setDiagnosticSink(&capture);
    bool started = false;
    std::exception_ptr reported;
    launchDetached(failAfterTimer(&started), QStringLiteral("Test error: "),
                   [&](std::exception_ptr e) { reported = e; });
    EXPECT_TRUE(started);  // runs eagerly up to its first wait
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(reported); }, 5000));
    // Restored before the ASSERTs, which leave the test early when they fail.
    setDiagnosticSink(previous);
    ASSERT_TRUE(reported);
    ASSERT_EQ(g_lines.size(), 1);
    EXPECT_TRUE(g_lines[0].startsWith("Test error: "));
    EXPECT_TRUE(g_lines[0].contains("status 500"));
}

TEST(SafeLaunch, failingErrorHandlerIsContained) {
    g_lines.clear();
    auto previous = setDiagnosticSink(&capture);
    auto task = []() -> QCoro::Task<void> {
        // The co_return below makes the lambda a coroutine, so the exception is kept in the task
        // and not thrown at the call.
        throw std::runtime_error("boom");
        co_return;
    };
    launchDetached(task(), QStringLiteral("X: "),
                   [](std::exception_ptr) { throw std::runtime_error("handler"); });
    setDiagnosticSink(previous);
    // One line for the task's exception and one for the handler's.
    EXPECT_EQ(g_lines.size(), 2);
}

}  // namespace korvina
