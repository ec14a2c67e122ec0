#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

namespace korvina {

// A timer the clock hands out. Single-shot or periodic; stopped when destroyed.
class Timer {
public:
    virtual ~Timer() = default;
    virtual void start(std::chrono::milliseconds interval, bool repeating) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;
    void setCallback(std::function<void()> callback) { m_callback = std::move(callback); }

protected:
    void fire() {
        if (m_callback) m_callback();
    }

private:
    std::function<void()> m_callback;
};

// Time and timers, injected so that tests never wait for real time.
class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual QDateTime now() const = 0;
    [[nodiscard]] virtual std::unique_ptr<Timer> createTimer() = 0;
};

// The real clock: QDateTime::currentDateTime and QTimer on the current thread's event loop.
class SystemClock final : public Clock {
public:
    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] std::unique_ptr<Timer> createTimer() override;
};

// A clock that moves only when told; due timers fire in time order during advance().
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 1, 15), QTime(9, 0)));
    ~ManualClock() override;

    [[nodiscard]] QDateTime now() const override { return m_now; }
    [[nodiscard]] std::unique_ptr<Timer> createTimer() override;

    void advance(std::chrono::milliseconds by);
    void setNow(const QDateTime& now) { m_now = now; }
    [[nodiscard]] int activeTimerCount() const;

    struct Entry;

private:
    friend class ManualTimer;
    QDateTime m_now;
    std::shared_ptr<std::vector<Entry*>> m_entries;
};

}  // namespace korvina
