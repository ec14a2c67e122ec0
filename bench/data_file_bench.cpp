#include "app/core/app_state.h"
#include "app/core/atomic_write.h"
#include "app/core/data_file.h"
#include "app/core/snapshot_file_writer.h"
#include "app/platform/clock.h"
#include "bench/generated_shop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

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

// The generated shop, each order with a note and a second item, so the file comes near the
// size a real large shop's has (about 37 MB). The lists are the data's own, shared with nothing.
AppData shopData() {
    AppData data;
    data.customers = bench::generatedShop().customers;
    data.customers.detach();
    const QString note = QStringLiteral(
        "Klient prosi o telefon przed odbiorem. Elementy ocynkowane, przed malowaniem "
        "piaskowanie i odtłuszczenie. Uwaga na gwinty: zaślepić przed lakierowaniem. "
        "Faktura na firmę, płatność przelewem w ciągu czternastu dni od odbioru.");
    for (core::Order order : bench::generatedShop().orders) {
        order.notes = note;
        core::OrderItem second = order.items.first();
        second.id = order.id + QStringLiteral("-2");
        second.name = QStringLiteral("Słupek ogrodzeniowy");
        second.material = QStringLiteral("stal");
        order.items.append(second);
        data.orders.append(order);
    }
    return data;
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

// Start-up: open, parse and read the large shop's data file into the state.
void BM_DataFileLoad(benchmark::State& bm) {
    ensureApplication();
    SystemClock clock;
    const QString path = benchDir().filePath(QStringLiteral("load.json"));
    const QByteArray bytes = korvina::base::serializeJson(dataFileToJson(shopData()));
    writeFileAtomically(path, bytes);
    for (auto _ : bm) {
        bm.PauseTiming();
        auto state = std::make_unique<AppState>(path, clock);
        bm.ResumeTiming();
        QCoro::Task<void> load = loadAppStateFromDataFile(*state);
        benchmark::DoNotOptimize(state->data().orders.size());
        bm.PauseTiming();
        if (state->data().orders.size() != bench::generatedShop().orders.size())
            bm.SkipWithError("the file did not read back whole");
        state.reset();
        bm.ResumeTiming();
    }
    bm.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_DataFileLoad)->Unit(benchmark::kMillisecond)->Iterations(5);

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

// The same while the previous save is still being written: the edit then detaches the
// changed list from the snapshot the worker holds.
void BM_ChangeAndStartSaveWhileWriting(benchmark::State& bm) {
    changeAndStartSave(bm, true);
}
BENCHMARK(BM_ChangeAndStartSaveWhileWriting)->Unit(benchmark::kMicrosecond)->Iterations(10);

// The worker's side of one save: serialise the snapshot, write, fsync and rename (keeping
// the previous file as ".bak").
void BM_DataFileWorkerWrite(benchmark::State& bm) {
    const AppData snapshot = shopData();
    const QString path = benchDir().filePath(QStringLiteral("write.json"));
    for (auto _ : bm)
        writeFileAtomicallyKeepingBackup(path,
                                         korvina::base::serializeJson(dataFileToJson(snapshot)));
    bm.counters["file_MB"] = static_cast<double>(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_DataFileWorkerWrite)->Unit(benchmark::kMillisecond)->Iterations(5);

// The serialising part of that write alone.
void BM_DataFileSerialise(benchmark::State& bm) {
    const AppData snapshot = shopData();
    for (auto _ : bm) {
        const QByteArray bytes = korvina::base::serializeJson(dataFileToJson(snapshot));
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(BM_DataFileSerialise)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
