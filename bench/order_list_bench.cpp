#include "app/orders/order_list_model.h"
#include "bench/generated_shop.h"

#include <benchmark/benchmark.h>

namespace {

using namespace korvina;

// Refresh from the state (the screen does this on every change) and the first page.
void BM_OrderListRefreshAndFirstPage(benchmark::State& state) {
    const bench::GeneratedShop& shop = bench::generatedShop();
    orders::OrderListModel model(false);
    for (auto _ : state) {
        model.refresh(shop.orders, shop.customers, shop.today);
        benchmark::DoNotOptimize(model.shownOrders());
    }
}
BENCHMARK(BM_OrderListRefreshAndFirstPage)->Unit(benchmark::kMillisecond);

// One character typed into the search: the query grows from "ślusarski 1" to "ślusarski 12",
// and the first page is taken.
void BM_OrderSearchKeystroke(benchmark::State& state) {
    const bench::GeneratedShop& shop = bench::generatedShop();
    orders::OrderListModel model(false);
    model.refresh(shop.orders, shop.customers, shop.today);
    for (auto _ : state) {
        state.PauseTiming();
        model.setSearch(QStringLiteral("ślusarski 1"));
        state.ResumeTiming();
        model.setSearch(QStringLiteral("ślusarski 12"));
        benchmark::DoNotOptimize(model.shownOrders());
    }
}
BENCHMARK(BM_OrderSearchKeystroke)->Unit(benchmark::kMillisecond);

// The first character of a search, on the whole list.
void BM_OrderSearchFirstCharacter(benchmark::State& state) {
    const bench::GeneratedShop& shop = bench::generatedShop();
    orders::OrderListModel model(false);
    model.refresh(shop.orders, shop.customers, shop.today);
    for (auto _ : state) {
        state.PauseTiming();
        model.setSearch({});
        state.ResumeTiming();
        model.setSearch(QStringLiteral("r"));
        benchmark::DoNotOptimize(model.shownOrders());
    }
}
BENCHMARK(BM_OrderSearchFirstCharacter)->Unit(benchmark::kMillisecond);

// A colour filter with its first page.
void BM_OrderListColourFilter(benchmark::State& state) {
    const bench::GeneratedShop& shop = bench::generatedShop();
    orders::OrderListModel model(false);
    model.refresh(shop.orders, shop.customers, shop.today);
    for (auto _ : state) {
        model.setColour(QStringLiteral("RAL 7016"));
        benchmark::DoNotOptimize(model.shownOrders());
        model.setColour(std::nullopt);
    }
}
BENCHMARK(BM_OrderListColourFilter)->Unit(benchmark::kMillisecond);

}  // namespace
