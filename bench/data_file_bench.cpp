#include "app/core/app_state.h"
#include "app/core/atomic_write.h"
#include "app/core/data_file.h"
#include "app/core/data_file_text.h"
#include "app/core/snapshot_file_writer.h"
#include "app/platform/clock.h"
#include "bench/generated_shop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <malloc.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace korvina;
using namespace korvina::core;

// The writer posts its completions to the event loop; the bench drains them between rounds.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "korvina_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// On the real disk (not /tmp, which may be memory), so fsync costs what it costs.
QTemporaryDir& benchDir() {
    static QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/korvina_bench_XXXXXX"));
    return dir;
}

// The generated shop's lists, shared with nothing.
AppData shopData() {
    AppData data = bench::generatedShop().data;
    data.orders.detach();
    data.customers.detach();
    data.coatingRecords.detach();
    return data;
}

// The large shop's data file, written by the program's own writer, on disk.
const QString& shopFile() {
    static const QString path = [] {
        const QString p = benchDir().filePath(QStringLiteral("shop.json"));
        writeFileAtomically(p, dataFileText(bench::generatedShop().data));
        return p;
    }();
    return path;
}

QByteArray readWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Figures per byte of the file, so that shops of other sizes compare.
void countFile(benchmark::State& bm, qint64 bytes) {
    bm.SetBytesProcessed(static_cast<std::int64_t>(bm.iterations()) * bytes);
    bm.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

// Waits for the writer and drops its posted completions; not part of any timed figure.
void settle(AppState& state) {
    state.dataFile().flushBlocking();
    QCoreApplication::processEvents();
}

std::unique_ptr<AppState> shopState(Clock& clock, const QString& name) {
    ensureApplication();
    auto state = std::make_unique<AppState>(benchDir().filePath(name), clock);
    state->replaceData(shopData());
    // Starts the writer's thread, so the first timed save does not pay for it.
    QCoro::Task<void> warmUp = saveAppStateToDataFile(*state);
    settle(*state);
    return state;
}

// A load at start-up finds no freed state in the allocator, and no earlier load still giving
// its buffers back: the previous round's are gone and its records handed back here, outside
// the timed part, rather than sorted through by the next load.
void settleFreed() {
    QThreadPool::globalInstance()->waitForDone();
    malloc_trim(0);
}

// Start-up: open, parse and read the large shop's data file into the state.
void BM_DataFileLoad(benchmark::State& bm) {
    ensureApplication();
    SystemClock clock;
    const QString& path = shopFile();
    for (auto _ : bm) {
        bm.PauseTiming();
        auto state = std::make_unique<AppState>(path, clock);
        bm.ResumeTiming();
        QCoro::Task<void> load = loadAppStateFromDataFile(*state);
        benchmark::DoNotOptimize(state->data().orders.size());
        bm.PauseTiming();
        if (state->data().orders.size() != bench::generatedShop().orders.size() ||
            state->dataFileNotice())
            bm.SkipWithError("the file did not read back whole");
        state.reset();
        settleFreed();
        bm.ResumeTiming();
    }
    countFile(bm, QFileInfo(path).size());
}
BENCHMARK(BM_DataFileLoad)->Unit(benchmark::kMillisecond)->Iterations(7);

// The former load, for comparison in the same run: the whole file parsed into one tree, the
// records read out of it (what every irregular file still goes through).
void BM_DataFileLoadThroughTree(benchmark::State& bm) {
    const QString& path = shopFile();
    for (auto _ : bm) {
        const QByteArray bytes = readWhole(path);
        json::monotonic_resource arena;
        const json::value root = base::parseJson(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &arena);
        DataFileReadResult read = dataFileFromJson(root.as_object(), AppData{});
        benchmark::DoNotOptimize(read.data.orders.size());
        bm.PauseTiming();
        if (read.data.orders.size() != bench::generatedShop().orders.size() ||
            !read.problems.isEmpty())
            bm.SkipWithError("the file did not read back whole");
        read = {};
        settleFreed();
        bm.ResumeTiming();
    }
    countFile(bm, QFileInfo(path).size());
}
BENCHMARK(BM_DataFileLoadThroughTree)->Unit(benchmark::kMillisecond)->Iterations(7);

// Floor of the load: read the same file and parse it with Boost.JSON into a tree in one arena,
// nothing more.
void BM_FloorLoadBoostParse(benchmark::State& bm) {
    const QString& path = shopFile();
    for (auto _ : bm) {
        const QByteArray bytes = readWhole(path);
        json::monotonic_resource arena;
        boost::system::error_code ec;
        const json::value v = json::parse(
            json::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), ec,
            &arena);
        benchmark::DoNotOptimize(v.is_object());
        if (ec) bm.SkipWithError("parse failed");
    }
    countFile(bm, QFileInfo(path).size());
}
BENCHMARK(BM_FloorLoadBoostParse)->Unit(benchmark::kMillisecond)->Iterations(7);

// The fastest floor: read the same file and parse it whole with simdjson (SIMD, into its tape).
void BM_FloorLoadSimdjsonParse(benchmark::State& bm) {
    const QString& path = shopFile();
    simdjson::dom::parser parser;
    for (auto _ : bm) {
        const QByteArray bytes = readWhole(path);
        simdjson::padded_string text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        simdjson::dom::element root;
        if (parser.parse(text).get(root) != simdjson::SUCCESS) bm.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root.is_object());
    }
    countFile(bm, QFileInfo(path).size());
}
BENCHMARK(BM_FloorLoadSimdjsonParse)->Unit(benchmark::kMillisecond)->Iterations(7);

// The records part of the load alone: a parsed tree turned into the data.
void BM_DataFileRecordsFromTree(benchmark::State& bm) {
    const QByteArray bytes = readWhole(shopFile());
    json::monotonic_resource arena;
    const json::value tree = base::parseJson(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &arena);
    for (auto _ : bm) {
        DataFileReadResult read = dataFileFromJson(tree.as_object(), AppData{});
        benchmark::DoNotOptimize(read.data.orders.size());
        bm.PauseTiming();
        read = {};
        settleFreed();
        bm.ResumeTiming();
    }
    countFile(bm, bytes.size());
}
BENCHMARK(BM_DataFileRecordsFromTree)->Unit(benchmark::kMillisecond)->Iterations(7);

// What the GUI thread spends on one edit and its save request: the change and handing the
// snapshot to the writer. The write itself runs on the worker and is waited for untimed.
void changeAndStartSave(benchmark::State& bm, bool writeRunning) {
    SystemClock clock;
    auto state = shopState(clock, QStringLiteral("change.json"));
    int round = 0;
    for (auto _ : bm) {
        bm.PauseTiming();
        // A save still being written holds the previous snapshot.
        std::optional<QCoro::Task<void>> running;
        if (writeRunning) running.emplace(saveAppStateToDataFile(*state));
        const int index = round++ % static_cast<int>(state->data().orders.size());
        bm.ResumeTiming();
        state->change(
            [index](AppData& data) { data.orders[index].notes = QStringLiteral("Pilne"); });
        QCoro::Task<void> save = saveAppStateToDataFile(*state);
        bm.PauseTiming();
        settle(*state);
        bm.ResumeTiming();
    }
}

void BM_ChangeAndStartSave(benchmark::State& bm) {
    changeAndStartSave(bm, false);
}
BENCHMARK(BM_ChangeAndStartSave)->Unit(benchmark::kMicrosecond)->Iterations(20);

// The same while the previous save is still being written: the edit must not copy what the
// worker's snapshot holds.
void BM_ChangeAndStartSaveWhileWriting(benchmark::State& bm) {
    changeAndStartSave(bm, true);
}
BENCHMARK(BM_ChangeAndStartSaveWhileWriting)->Unit(benchmark::kMicrosecond)->Iterations(10);

// The worker's side of one save: serialise the snapshot, write, fsync and rename (keeping
// the previous file as ".bak"), as the program does it: straight from the records.
void BM_DataFileWorkerWrite(benchmark::State& bm) {
    const AppData snapshot = shopData();
    const QString path = benchDir().filePath(QStringLiteral("write.json"));
    std::size_t last = 0;
    for (auto _ : bm) {
        const QByteArray text = dataFileText(snapshot, last);
        last = static_cast<std::size_t>(text.size());
        writeFileAtomicallyKeepingBackup(path, text);
    }
    countFile(bm, QFileInfo(path).size());
}
BENCHMARK(BM_DataFileWorkerWrite)->Unit(benchmark::kMillisecond)->Iterations(7);

// The same through the intermediate tree, the way it was written before: the figure to
// compare against.
void BM_DataFileWorkerWriteThroughTree(benchmark::State& bm) {
    const AppData snapshot = shopData();
    const QString path = benchDir().filePath(QStringLiteral("write_tree.json"));
    for (auto _ : bm)
        writeFileAtomicallyKeepingBackup(path,
                                         korvina::base::serializeJson(dataFileToJson(snapshot)));
    countFile(bm, QFileInfo(path).size());
}
BENCHMARK(BM_DataFileWorkerWriteThroughTree)->Unit(benchmark::kMillisecond)->Iterations(7);

// Floor of the save: Boost.JSON serialises a ready tree of the same file into one string,
// which is written, fsynced and renamed the same way.
void BM_FloorSaveBoostSerialiseWrite(benchmark::State& bm) {
    const QByteArray bytes = readWhole(shopFile());
    const json::value tree = base::parseJson(bytes);
    const QString path = benchDir().filePath(QStringLiteral("floor_write.json"));
    for (auto _ : bm) {
        const std::string text = json::serialize(tree);
        writeFileAtomicallyKeepingBackup(
            path, QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())));
    }
    countFile(bm, QFileInfo(path).size());
}
BENCHMARK(BM_FloorSaveBoostSerialiseWrite)->Unit(benchmark::kMillisecond)->Iterations(7);

// The serialising part of the save alone.
void BM_DataFileSerialise(benchmark::State& bm) {
    const AppData snapshot = shopData();
    qsizetype size = 0;
    for (auto _ : bm) {
        const QByteArray bytes = dataFileText(snapshot, static_cast<std::size_t>(size));
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.size());
    }
    countFile(bm, size);
}
BENCHMARK(BM_DataFileSerialise)->Unit(benchmark::kMillisecond)->Iterations(7);

// The same through the tree, as before.
void BM_DataFileSerialiseThroughTree(benchmark::State& bm) {
    const AppData snapshot = shopData();
    qsizetype size = 0;
    for (auto _ : bm) {
        const QByteArray bytes = korvina::base::serializeJson(dataFileToJson(snapshot));
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.size());
    }
    countFile(bm, size);
}
BENCHMARK(BM_DataFileSerialiseThroughTree)->Unit(benchmark::kMillisecond)->Iterations(7);

// Resident and peak memory of the process (KiB from /proc), for the memory figures.
double procStatusMiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::stod(line.substr(prefix.size())) / 1024.0;
    return 0.0;
}

// Memory once the file is loaded and settled. Meaningful when run alone
// (--benchmark_filter=BM_SettledMemory), since the peak counts the whole process.
void BM_SettledMemory(benchmark::State& bm) {
    ensureApplication();
    SystemClock clock;
    const QString& path = shopFile();
    const double before = procStatusMiB("VmRSS");
    std::unique_ptr<AppState> state;
    for (auto _ : bm) {
        state = std::make_unique<AppState>(path, clock);
        QCoro::Task<void> load = loadAppStateFromDataFile(*state);
        benchmark::DoNotOptimize(state->data().orders.size());
    }
    // Settled: the load's large buffers, given back on a pool thread, are gone.
    QThreadPool::globalInstance()->waitForDone();
    bm.counters["process_before_MiB"] = before;
    bm.counters["settled_MiB"] = procStatusMiB("VmRSS");
    bm.counters["peak_MiB"] = procStatusMiB("VmHWM");
    bm.counters["file_MiB"] = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_SettledMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
