// Start-up as the program runs it (startMainWindow, what appMain starts), offline, to a usable
// window: the main window shown and its first frame painted. The backend and every outside
// service point at a local port where nothing listens, so no step waits on the network.

#include "app/app_main.h"
#include "app/base/build_settings.h"
#include "app/base/json.h"
#include "app/core/app_state.h"
#include "app/core/atomic_write.h"
#include "app/core/backup_document.h"
#include "app/core/data_file.h"
#include "app/core/data_file_text.h"
#include "app/core/file_names.h"
#include "app/core/session_store.h"
#include "app/core/snapshot_file_writer.h"
#include "app/platform/clock.h"
#include "app/platform/diagnostic_log.h"
#include "app/platform/platform_registry.h"
#include "app/shell/root_view.h"
#include "bench/generated_shop.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMainWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

using namespace korvina;

// Nothing listens on the discard port: every request is refused at once.
const QByteArray kNowhere = "http://127.0.0.1:9";

class MemorySecureStorage final : public SecureStorage {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        const auto it = values.constFind(key);
        if (it == values.constEnd()) co_return std::nullopt;
        co_return *it;
    }
    QCoro::Task<void> write(QString key, QString value) override {
        values.insert(key, value);
        co_return;
    }
    QCoro::Task<void> remove(QString key) override {
        values.remove(key);
        co_return;
    }
    QHash<QString, QString> values;
};

// Allowed, and shown nowhere.
class SilentNotifications final : public LocalNotifications {
public:
    QCoro::Task<bool> requestPermission() override { co_return true; }
    void show(int, const QString&, const QString&) override {}
};

class FolderDirectories final : public StandardDirectories {
public:
    explicit FolderDirectories(QString root) : m_root(std::move(root)) {}
    [[nodiscard]] QString documents() const override { return m_root + QStringLiteral("/docs"); }
    [[nodiscard]] QString applicationSupport() const override {
        return m_root + QStringLiteral("/support");
    }
    [[nodiscard]] QString temporary() const override { return m_root + QStringLiteral("/tmp"); }

private:
    QString m_root;
};

// The first notification check of a run ends with the refused request for the platform's
// messages; a run must not be torn down under it (its coroutine would resume into the
// destroyed notifications).
int g_notificationChecksEnded = 0;

void countingSink(const QString& line) {
    if (line.startsWith(QStringLiteral("Platform notifications error")))
        ++g_notificationChecksEnded;
    std::fprintf(stderr, "%s\n", qPrintable(line));
}

// Before the application object: offscreen unless told otherwise, and every address nowhere.
void pointEverythingNowhere() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char* name : {"KORVINA_BACKEND_URL", "KORVINA_GEOCODING_URL", "KORVINA_FORECAST_URL",
                             "KORVINA_NBP_URL", "KORVINA_VAT_WHITE_LIST_URL"})
        qputenv(name, kNowhere);
    qputenv("KORVINA_BACKEND_KEY", "bench-anon-key");
    for (const char* name :
         {"KORVINA_DOWNLOAD_HOST", "KORVINA_APP_STORE_HOST", "KORVINA_PRODUCT_WEB_HOST"})
        qputenv(name, "127.0.0.1:9");
}

QTemporaryDir& benchDir() {
    static QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/korvina_startup_XXXXXX"));
    return dir;
}

// The shop's owner, with the generated shop's file: the owner's start-up is the one that also
// makes the day's automatic backup.
const QByteArray& shopFileBytes() {
    static const QByteArray bytes = [] {
        core::AppData data = bench::generatedShop().data;
        data.member.memberRole = core::MemberRole::Owner;
        data.member.canManageEmployees = true;
        data.member.canManageInventory = true;
        data.login.rememberLogin = true;
        return core::dataFileText(data);
    }();
    return bytes;
}

// A stored session of the shop's user, valid for an hour, issued by the (absent) backend.
QString storedSession() {
    const auto part = [](const json::object& o) {
        return QString::fromLatin1(base::serializeJson(o).toBase64(QByteArray::Base64UrlEncoding |
                                                                   QByteArray::OmitTrailingEquals));
    };
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    const QString token =
        part(json::object{{"alg", "HS256"}, {"typ", "JWT"}}) + u'.' +
        part(json::object{{"iss", std::string(kNowhere) + "/auth/v1"},
                          {"sub", base::toJsonString(bench::generatedShop().data.syncedUserId)},
                          {"exp", now + 3600}}) +
        QStringLiteral(".c2lnbmF0dXJl");
    const json::object user{{"id", base::toJsonString(bench::generatedShop().data.syncedUserId)},
                            {"email", "biuro@lakiernia-kowalski.pl"},
                            {"user_metadata", json::object{{"staff_account", false}}}};
    return QString::fromUtf8(
        base::serializeJson(json::object{{"access_token", base::toJsonString(token)},
                                         {"token_type", "bearer"},
                                         {"expires_in", 3600},
                                         {"expires_at", now + 3600},
                                         {"refresh_token", "bench-refresh"},
                                         {"user", user}}));
}

// Times the steps of one start-up from the events the application delivers: the root view's
// first event (its construction), the main window's show and its first paint.
class StepClock final : public QObject {
public:
    explicit StepClock(const QElapsedTimer& since) : m_since(since) {
        qApp->installEventFilter(this);
    }
    ~StepClock() override { qApp->removeEventFilter(this); }

    std::optional<qint64> screenStarted, shown, paintStarted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!screenStarted && qobject_cast<shell::RootView*>(watched))
            screenStarted = m_since.nsecsElapsed();
        if (qobject_cast<QMainWindow*>(watched)) {
            if (!shown && event->type() == QEvent::Show) shown = m_since.nsecsElapsed();
            if (!paintStarted && event->type() == QEvent::Paint)
                paintStarted = m_since.nsecsElapsed();
        }
        return false;
    }

private:
    const QElapsedTimer& m_since;
};

// Keeps what the start-up returns; `failed` when it threw.
QCoro::Task<void> keepWindow(PlatformRegistry* platform, ProgramRuntime* runtime,
                             std::optional<QWidget*>* window, bool* failed) {
    try {
        QCoro::Task<QWidget*> starting = startMainWindow(*platform, *runtime);
        window->emplace(co_await std::move(starting));
    } catch (...) {
        *failed = true;
    }
}

struct Run {
    PlatformRegistry platform;
    std::shared_ptr<MemorySecureStorage> storage = std::make_shared<MemorySecureStorage>();
    ProgramRuntime runtime;
};

// A fresh install's folders, or the shop's (its file and the owner's stored session); no
// backup of the day yet.
std::unique_ptr<Run> prepareRun(bool withShop, const QString& folder) {
    QDir(folder).removeRecursively();
    auto run = std::make_unique<Run>();
    auto directories = std::make_shared<FolderDirectories>(folder);
    run->platform.registerNotifications(std::make_shared<SilentNotifications>());
    run->platform.registerSecureStorage(run->storage);
    run->platform.registerDirectories(directories);
    run->platform.registerClock(std::make_shared<SystemClock>());
    const QString dataFile = core::dataFilePath(*directories, base::buildSettings());
    if (withShop) {
        core::writeFileAtomically(dataFile, shopFileBytes());
        const base::BuildSettings settings = base::buildSettings();
        run->storage->values.insert(core::sessionLocation(dataFile, settings).storageKey,
                                    storedSession());
    }
    return run;
}

// Drains what the finished run left (the day's backup, the refused requests) and ends it as
// the program does, so that no write of this run goes on under the next one.
void endRun(std::unique_ptr<Run> run, QWidget* window, bool withShop, int checksBefore) {
    QElapsedTimer settle;
    settle.start();
    const QString backups = core::automaticBackupFolder(
        core::appPrivateDirectory(run->platform.directories()),
        bench::generatedShop().data.company.companyId.value_or(QString()));
    // The finished file, not the one still being written beside it.
    const auto backedUp = [&] {
        return !QDir(backups).entryList({QStringLiteral("*.json")}, QDir::Files).isEmpty();
    };
    const auto settled = [&] {
        return !withShop || (backedUp() && g_notificationChecksEnded > checksBefore);
    };
    while (settle.elapsed() < 200 || (!settled() && settle.elapsed() < 30000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (run->runtime.state) run->runtime.state->dataFile().flushBlocking();
    delete window;
    run->runtime.shutDown();
    QCoreApplication::processEvents();
}

void startUpToFirstFrame(benchmark::State& bm, bool withShop) {
    const QString folder =
        benchDir().filePath(withShop ? QStringLiteral("shop") : QStringLiteral("fresh"));
    double toScreen = 0, screen = 0, untilPaint = 0, paint = 0;
    for (auto _ : bm) {
        bm.PauseTiming();
        std::unique_ptr<Run> run = prepareRun(withShop, folder);
        const int checksBefore = g_notificationChecksEnded;
        QElapsedTimer since;
        bm.ResumeTiming();
        since.start();
        StepClock steps(since);
        std::optional<QWidget*> started;
        bool failed = false;
        QCoro::Task<void> starting = keepWindow(&run->platform, &run->runtime, &started, &failed);
        while (!failed && (!steps.paintStarted || !started))
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const qint64 done = since.nsecsElapsed();
        bm.PauseTiming();
        QWidget* window = started.value_or(nullptr);
        if (failed) {
            bm.SkipWithError("the start-up failed");
            bm.ResumeTiming();
            break;
        }
        const shell::RootScreen expected =
            withShop ? shell::RootScreen::Main : shell::RootScreen::SignIn;
        auto* root = window ? window->findChild<shell::RootView*>() : nullptr;
        if (!root || root->screen() != expected) bm.SkipWithError("not the expected first screen");
        if (withShop && run->runtime.state->data().orders.size() != 20000)
            bm.SkipWithError("the shop did not load whole");
        toScreen += static_cast<double>(*steps.screenStarted) / 1e6;
        screen += static_cast<double>(*steps.shown - *steps.screenStarted) / 1e6;
        untilPaint += static_cast<double>(*steps.paintStarted - *steps.shown) / 1e6;
        paint += static_cast<double>(done - *steps.paintStarted) / 1e6;
        endRun(std::move(run), window, withShop, checksBefore);
        bm.ResumeTiming();
    }
    const auto n = static_cast<double>(bm.iterations());
    bm.counters["to_root_view_ms"] = toScreen / n;
    bm.counters["root_view_ms"] = screen / n;
    bm.counters["shown_to_paint_ms"] = untilPaint / n;
    bm.counters["paint_ms"] = paint / n;
    if (withShop) bm.counters["file_MB"] = static_cast<double>(shopFileBytes().size()) / 1e6;
}

// The large shop's owner, signed in with a stored session, the backend unreachable.
void BM_StartUpWithShopFile(benchmark::State& bm) {
    startUpToFirstFrame(bm, true);
}
BENCHMARK(BM_StartUpWithShopFile)->Unit(benchmark::kMillisecond)->Iterations(7);

// A fresh install: no data file, no session; the sign-in screen.
void BM_StartUpWithoutFile(benchmark::State& bm) {
    startUpToFirstFrame(bm, false);
}
BENCHMARK(BM_StartUpWithoutFile)->Unit(benchmark::kMillisecond)->Iterations(7);

// The start-up's load step alone, as the state is built: the same file into a new state.
void BM_StartUpDataFileLoad(benchmark::State& bm) {
    SystemClock clock;
    const QString path = benchDir().filePath(QStringLiteral("load/shop.json"));
    QDir().mkpath(QFileInfo(path).path());
    core::writeFileAtomically(path, shopFileBytes());
    for (auto _ : bm) {
        bm.PauseTiming();
        auto state = std::make_unique<core::AppState>(path, clock);
        bm.ResumeTiming();
        QCoro::Task<void> load = core::loadAppStateFromDataFile(*state);
        benchmark::DoNotOptimize(state->data().orders.size());
        bm.PauseTiming();
        if (state->data().orders.size() != 20000) bm.SkipWithError("the shop did not load whole");
        state.reset();
        bm.ResumeTiming();
    }
    bm.counters["file_MB"] = static_cast<double>(shopFileBytes().size()) / 1e6;
}
BENCHMARK(BM_StartUpDataFileLoad)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace

int main(int argc, char** argv) {
    pointEverythingNowhere();
    setDiagnosticSink(countingSink);
    int qtArgc = 1;
    // Gone before the benches' static files, at the end of main.
    QApplication app(qtArgc, argv);
    QApplication::setOrganizationName(QStringLiteral("KorvinaBench"));
    QApplication::setApplicationName(QStringLiteral("startup_bench"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
