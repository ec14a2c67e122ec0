// The program's start-up with its window against the running local backend: the owner's
// stored session and data file from an earlier run, as the next start meets them.
#include "app/app_main.h"
#include "app/base/build_settings.h"
#include "app/core/app_state.h"
#include "app/core/backup_document.h"
#include "app/core/data_file.h"
#include "app/core/file_names.h"
#include "app/core/snapshot_file_writer.h"
#include "app/platform/clock.h"
#include "app/shell/root_view.h"
#include "tests/support/fake_platform.h"
#include "tests/support/program_run.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace korvina {
namespace {

using shell::RootScreen;

// Notes, at the main window's first paint, whether the automatic backups had started.
class FirstPaintWatch final : public QObject {
public:
    explicit FirstPaintWatch(const ProgramRuntime& runtime) : m_runtime(runtime) {
        qApp->installEventFilter(this);
    }
    ~FirstPaintWatch() override { qApp->removeEventFilter(this); }

    std::optional<bool> backupsStartedBeforeFirstPaint;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !backupsStartedBeforeFirstPaint &&
            qobject_cast<QMainWindow*>(watched))
            backupsStartedBeforeFirstPaint = m_runtime.backups != nullptr;
        return false;
    }

private:
    const ProgramRuntime& m_runtime;
};

using ProgramStartTest = test::ProgramTest;

TEST_F(ProgramStartTest, theOwnersStartShowsTheWindowFirstAndMakesTheDaysBackupOnceAfterIt) {
    // The owner's earlier run leaves the session in the storage and the shop in the file.
    test::FakePlatform platform;
    platform.registry.registerClock(std::make_shared<SystemClock>());
    QString companyId;
    {
        std::unique_ptr<test::ProgramRun> earlier =
            ownerWithShop(QStringLiteral("Lakiernia Poranna"));
        companyId = earlier->state().company().companyId.value_or(QString());
        ASSERT_FALSE(companyId.isEmpty());
        platform.secureStorage->values = earlier->platform.secureStorage->values;
        const QString from =
            core::dataFilePath(earlier->platform.registry.directories(), base::buildSettings());
        const QString to =
            core::dataFilePath(platform.registry.directories(), base::buildSettings());
        ASSERT_TRUE(QTest::qWaitFor([&] { return earlier->state().dataFile().idle(); },
                                    test::kProgramWaitMs));
        ASSERT_TRUE(QFile::copy(from, to));
    }
    const QString folder = core::automaticBackupFolder(
        core::appPrivateDirectory(platform.registry.directories()), companyId);
    // The finished files, not one still being written beside them.
    const auto backups = [&] {
        return QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files);
    };

    ProgramRuntime runtime;
    FirstPaintWatch watch(runtime);
    QPointer<QWidget> window = test::waitFor(startMainWindow(platform.registry, runtime));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    auto* root = window->findChild<shell::RootView*>();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->screen(), RootScreen::Main);

    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.backupsStartedBeforeFirstPaint.has_value(); },
                                test::kProgramWaitMs));
    EXPECT_FALSE(*watch.backupsStartedBeforeFirstPaint);
    // Soon after, and once: later frames start no second schedule.
    // Queued right behind that frame, long before the bound for a window never painted.
    QCoreApplication::processEvents();
    EXPECT_NE(runtime.backups, nullptr);
    const core::AutomaticBackupSchedule* schedule = runtime.backups.get();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !backups().isEmpty(); }, test::kProgramWaitMs));
    window->update();
    QTest::qWait(50);
    EXPECT_EQ(runtime.backups.get(), schedule);
    EXPECT_EQ(backups().size(), 1);

    if (runtime.state)
        EXPECT_TRUE(QTest::qWaitFor([&] { return runtime.state->dataFile().idle(); },
                                    test::kProgramWaitMs));
    delete window;
    test::shutDownAndSettle(runtime);
}

}  // namespace
}  // namespace korvina
