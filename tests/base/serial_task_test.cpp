#include "app/base/serial_task.h"

#include "app/platform/app_error.h"
#include "tests/support/temp_dir.h"

#include <QFile>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include "tests/support/wait.h"

namespace korvina::core {
namespace {

QCoro::Task<void> pause(int ms) {
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    co_await t;
}

QCoro::Task<void> collect(std::vector<QCoro::Task<int>> tasks, std::vector<QString>* out) {
    for (auto& t : tasks) {
        try {
            out->push_back(QString::number(co_await std::move(t)));
        } catch (const AppError& e) {
            out->push_back(e.userMessage());
        }
    }
}

}  // namespace

TEST(SerialChain, runsInQueueOrderAndFailureReachesOnlyItsCaller) {
    base::SerialChain chain;
    std::vector<int> started;
    auto job = [&](int id, int ms, bool fail) {
        return [&, id, ms, fail]() -> QCoro::Task<int> {
            started.push_back(id);
            co_await pause(ms);
            if (fail) throw AppError(QStringLiteral("błąd %1").arg(id));
            co_return id;
        };
    };
    std::vector<QCoro::Task<int>> tasks;
    // The slow first task must still finish before the fast ones start.
    tasks.push_back(base::enqueueSerialTask<int>(chain, job(1, 30, false)));
    tasks.push_back(base::enqueueSerialTask<int>(chain, job(2, 1, true)));
    tasks.push_back(base::enqueueSerialTask<int>(chain, job(3, 1, false)));
    EXPECT_FALSE(chain.idle());
    std::vector<QString> results;
    test::waitFor(collect(std::move(tasks), &results));
    EXPECT_EQ(started, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(results, (std::vector<QString>{"1", "błąd 2", "3"}));
    EXPECT_TRUE(chain.idle());
}

TEST(SerialChain, taskQueuedAfterChainDrainedStartsAtOnce) {
    base::SerialChain chain;
    EXPECT_EQ(test::waitFor(chain.enqueue<int>([]() -> QCoro::Task<int> { co_return 1; })), 1);
    bool ran = false;
    auto t = chain.enqueue<void>([&]() -> QCoro::Task<void> {
        ran = true;
        co_return;
    });
    EXPECT_TRUE(ran);
    test::waitFor(std::move(t));
}

namespace {
class Recorder final : public base::SerialTaskHolder {
public:
    explicit Recorder(QString file) : m_file(std::move(file)) {}
    base::SerialChain& chain() override { return m_chain; }
    bool isActive() const override { return active; }
    QCoro::Task<void> stopActive() override {
        ++stops;
        if (failStop) throw AppError(QStringLiteral("Nie udało się zatrzymać nagrania."));
        active = false;
        co_return;
    }
    QString temporaryFilePath() const override { return m_file; }

    bool active = true;
    bool failStop = false;
    int stops = 0;

private:
    base::SerialChain m_chain;
    QString m_file;
};

class RunSerialTask : public test::TempDirTest {};
}  // namespace

TEST_F(RunSerialTask, stopsActiveHolderAndDeletesFileEvenWhenStopFails) {
    for (bool failStop : {false, true}) {
        const QString file = path("voice.m4a");
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        Recorder r(file);
        r.failStop = failStop;
        if (failStop) {
            EXPECT_THROW(test::waitFor(base::runSerialTask(r)), AppError);
        } else {
            test::waitFor(base::runSerialTask(r));
        }
        EXPECT_EQ(r.stops, 1);
        EXPECT_FALSE(QFile::exists(file)) << failStop;
    }
    Recorder idle(path("none.m4a"));
    idle.active = false;
    test::waitFor(base::runSerialTask(idle));  // a missing file is fine
    EXPECT_EQ(idle.stops, 0);
}

}  // namespace korvina::core
