#include "app/platform/clock.h"

#include <QTimer>

#include <algorithm>
#include <vector>

namespace korvina {
namespace {

class QtTimer final : public Timer {
public:
    QtTimer() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { fire(); });
    }
    void start(std::chrono::milliseconds interval, bool repeating) override {
        m_timer.setSingleShot(!repeating);
        m_timer.start(interval);
    }
    void stop() override { m_timer.stop(); }
    [[nodiscard]] bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

}  // namespace

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

std::unique_ptr<Timer> SystemClock::createTimer() {
    return std::make_unique<QtTimer>();
}

struct ManualClock::Entry {
    class ManualTimer* timer = nullptr;
    QDateTime due;
    std::chrono::milliseconds interval{0};
    bool repeating = false;
    bool active = false;
};

class ManualTimer final : public Timer {
public:
    ManualTimer(ManualClock& clock, std::shared_ptr<std::vector<ManualClock::Entry*>> entries)
        : m_clock(clock), m_entries(std::move(entries)) {
        m_entry.timer = this;
        m_entries->push_back(&m_entry);
    }
    ~ManualTimer() override {
        auto& list = *m_entries;
        list.erase(std::remove(list.begin(), list.end(), &m_entry), list.end());
    }
    void start(std::chrono::milliseconds interval, bool repeating) override {
        m_entry.interval = interval;
        m_entry.repeating = repeating;
        m_entry.due = m_clock.now().addMSecs(interval.count());
        m_entry.active = true;
    }
    void stop() override { m_entry.active = false; }
    [[nodiscard]] bool isActive() const override { return m_entry.active; }
    void trigger() { fire(); }

private:
    ManualClock& m_clock;
    std::shared_ptr<std::vector<ManualClock::Entry*>> m_entries;
    ManualClock::Entry m_entry;
};

ManualClock::ManualClock(QDateTime start)
    : m_now(std::move(start)), m_entries(std::make_shared<std::vector<Entry*>>()) {}

ManualClock::~ManualClock() = default;

std::unique_ptr<Timer> ManualClock::createTimer() {
    return std::make_unique<ManualTimer>(*this, m_entries);
}

void ManualClock::advance(std::chrono::milliseconds by) {
    const QDateTime target = m_now.addMSecs(by.count());
    for (;;) {
        Entry* next = nullptr;
        for (Entry* e : *m_entries) {
            if (e->active && e->due <= target && (!next || e->due < next->due)) next = e;
        }
        if (!next) break;
        m_now = next->due;
        if (next->repeating) {
            next->due = next->due.addMSecs(std::max<qint64>(1, next->interval.count()));
        } else {
            next->active = false;
        }
        next->timer->trigger();  // may destroy or restart timers; the loop re-reads the list
    }
    m_now = target;
}

int ManualClock::activeTimerCount() const {
    return static_cast<int>(
        std::count_if(m_entries->begin(), m_entries->end(), [](Entry* e) { return e->active; }));
}

}  // namespace korvina
