#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Tasks are started in their own statement and then awaited (`Task t = f(); co_await
// std::move(t);`): GCC 12 destroys some co_await temporaries twice, see docs/coroutines.md.
namespace korvina::base {

namespace detail {
// Completion of one queued task, awaited by the task queued after it.
struct ChainLink {
    bool done = false;
    std::vector<std::coroutine_handle<>> waiters;

    void finish() {
        done = true;
        auto waiting = std::move(waiters);
        for (auto h : waiting) h.resume();
    }
    // Holds a plain pointer: GCC 12 may destroy co_await temporaries twice, so awaiters
    // must be trivially destructible (docs/coroutines.md). The caller keeps the link alive.
    struct Awaiter {
        ChainLink* link;
        bool await_ready() const noexcept { return link->done; }
        void await_suspend(std::coroutine_handle<> h) { link->waiters.push_back(h); }
        void await_resume() const noexcept {}
    };
};
}  // namespace detail

// One chain of tasks: each starts after every task queued earlier has finished, whether it
// succeeded or failed. A failure reaches only the caller of that task.
class SerialChain {
public:
    SerialChain() : m_tail(std::make_shared<detail::ChainLink>()) { m_tail->done = true; }
    SerialChain(const SerialChain&) = delete;
    SerialChain& operator=(const SerialChain&) = delete;

    // Queues `task` and completes with its own result or failure.
    template <typename T>
    QCoro::Task<T> enqueue(std::function<QCoro::Task<T>()> task) {
        auto previous = m_tail;
        auto mine = std::make_shared<detail::ChainLink>();
        m_tail = mine;
        ++*m_pendingCount;
        return run<T>(std::move(task), std::move(previous), std::move(mine), m_pendingCount);
    }

    [[nodiscard]] bool idle() const { return *m_pendingCount == 0; }

private:
    template <typename T>
    static QCoro::Task<T> run(std::function<QCoro::Task<T>()> task,
                              std::shared_ptr<detail::ChainLink> previous,
                              std::shared_ptr<detail::ChainLink> mine,
                              std::shared_ptr<int> pending) {
        co_await detail::ChainLink::Awaiter{previous.get()};
        previous.reset();
        std::exception_ptr error;
        if constexpr (std::is_void_v<T>) {
            try {
                co_await task();
            } catch (...) {
                error = std::current_exception();
            }
            --*pending;
            mine->finish();
            if (error) std::rethrow_exception(error);
        } else {
            std::optional<T> result;
            try {
                result.emplace(co_await task());
            } catch (...) {
                error = std::current_exception();
            }
            --*pending;
            mine->finish();
            if (error) std::rethrow_exception(error);
            co_return std::move(*result);
        }
    }

    std::shared_ptr<detail::ChainLink> m_tail;
    std::shared_ptr<int> m_pendingCount = std::make_shared<int>(0);
};

template <typename T>
QCoro::Task<T> enqueueSerialTask(SerialChain& holder, std::function<QCoro::Task<T>()> task) {
    return holder.enqueue<T>(std::move(task));
}

// Something that runs on a chain and owns a temporary file (the voice recorder).
class SerialTaskHolder {
public:
    virtual ~SerialTaskHolder() = default;
    [[nodiscard]] virtual SerialChain& chain() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;
    virtual QCoro::Task<void> stopActive() = 0;
    [[nodiscard]] virtual QString temporaryFilePath() const = 0;
};

// Queues the holder's discard: stop what it runs when active, then delete its temporary file.
// The file is deleted also when stopping fails, and that failure is passed on.
QCoro::Task<void> runSerialTask(SerialTaskHolder& holder);

}  // namespace korvina::base
