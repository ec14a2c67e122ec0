#include "app/base/json.h"

#include <benchmark/benchmark.h>

namespace {

using namespace korvina;

json::array sampleRows(int count) {
    json::array rows;
    for (int i = 0; i < count; ++i) {
        base::JsonWriter w;
        w.put("id", QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QChar('0')));
        w.put("orderNumber", QStringLiteral("ZL/%1/2026").arg(i));
        w.put("clientName", QStringLiteral("Zakład Ślusarski Kowalczyk"));
        w.put("priceNet", 1234.56 + i);
        w.put("quantity", i % 40);
        w.put("createdAt", QStringLiteral("2026-03-01T10:00:00.000Z"));
        rows.push_back(w.take());
    }
    return rows;
}

void BM_SerializeAndReadRows(benchmark::State& state) {
    const json::value doc = sampleRows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const QByteArray text = base::serializeJson(doc);
        const json::value back = base::parseJson(text);
        std::int64_t sum = 0;
        for (const auto& row : back.as_array())
            sum += base::requireInt(row.as_object(), "quantity");
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SerializeAndReadRows)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
