#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace korvina::test {

namespace detail {
template <typename T>
QCoro::Task<void> drive(QCoro::Task<T>* task, std::optional<T>* result, std::exception_ptr* error,
                        bool* done, QEventLoop* loop) {
    try {
        result->emplace(co_await std::move(*task));
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}

inline QCoro::Task<void> driveVoid(QCoro::Task<void>* task, std::exception_ptr* error, bool* done,
                                   QEventLoop* loop) {
    try {
        co_await std::move(*task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}
}  // namespace detail

// Runs the event loop until `task` finishes and returns its result or rethrows its failure.
// (QCoro's own waitFor never returns when the task throws.)
template <typename T>
T waitFor(QCoro::Task<T> task) {
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    if constexpr (std::is_void_v<T>) {
        auto driver = detail::driveVoid(&task, &error, &done, &loop);
        if (!done) loop.exec();
        if (error) std::rethrow_exception(error);
    } else {
        std::optional<T> result;
        auto driver = detail::drive(&task, &result, &error, &done, &loop);
        if (!done) loop.exec();
        if (error) std::rethrow_exception(error);
        return std::move(*result);
    }
}

// Completes when `timer` next fires. (Awaiting QTimer::timeout through qCoro hands its
// private-signal tag over as a null reference, which UBSan stops at.)
inline QCoro::Task<void> timerFired(QTimer* timer) {
    struct Fired {
        bool done = false;
        std::coroutine_handle<> waiter;
    };
    // Trivially destructible: GCC 12 may destroy co_await temporaries twice.
    struct Awaiter {
        Fired* fired;
        bool await_ready() const noexcept { return fired->done; }
        void await_suspend(std::coroutine_handle<> h) noexcept { fired->waiter = h; }
        void await_resume() const noexcept {}
    };
    auto fired = std::make_shared<Fired>();
    const QMetaObject::Connection connection = QObject::connect(timer, &QTimer::timeout, [fired] {
        fired->done = true;
        if (auto waiter = std::exchange(fired->waiter, {})) waiter.resume();
    });
    co_await Awaiter{fired.get()};
    QObject::disconnect(connection);
}

// Runs the event loop until `done` holds; the limit only guards against a hang.
template <typename Predicate>
bool waitUntil(Predicate done) {
    return QTest::qWaitFor(done, 30000);
}

}  // namespace korvina::test
