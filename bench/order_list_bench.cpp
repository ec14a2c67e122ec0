#include "app/orders/order_list_model.h"
#include "bench/generated_shop.h"

#include <benchmark/benchmark.h>

namespace {

using namespace korvina;

// Refresh from the state (the screen does this on every change) and the first page.
void BM_OrderListRefreshAndFirstPage(benchmark::State& state) {
    const bench::GeneratedShop& shop = bench::generatedShop();
    const QDate today = QDate::currentDate();
    orders::OrderListModel model(false);
    for (auto _ : state) {
        model.refresh(shop.orders, shop.customers, today);
        benchmark::DoNotOptimize(model.shownOrders());
    }
}
BENCHMARK(BM_OrderListRefreshAndFirstPage)->Unit(benchmark::kMillisecond);

// A typed search and a colour filter, each with its first page.
void BM_OrderListFilterAndFirstPage(benchmark::State& state) {
    const bench::GeneratedShop& shop = bench::generatedShop();
    const QDate today = QDate::currentDate();
    orders::OrderListModel model(false);
    model.refresh(shop.orders, shop.customers, today);
    for (auto _ : state) {
        model.setSearch(QStringLiteral("ślusarski 12"));
        benchmark::DoNotOptimize(model.shownOrders());
        model.setSearch({});
        model.setColour(QStringLiteral("RAL 7016"));
        benchmark::DoNotOptimize(model.shownOrders());
        model.setColour(std::nullopt);
    }
}
BENCHMARK(BM_OrderListFilterAndFirstPage)->Unit(benchmark::kMillisecond);

}  // namespace
