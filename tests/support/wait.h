#pragma once

#include <QEventLoop>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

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

// Runs the event loop until `done` holds; the limit only guards against a hang.
template <typename Predicate>
bool waitUntil(Predicate done) {
    return QTest::qWaitFor(done, 30000);
}

}  // namespace korvina::test
