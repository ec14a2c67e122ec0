#include "app/invoices/invoice_list.h"
#include "tests/support/invoice_register_fixture.h"

#include <benchmark/benchmark.h>

namespace {

using namespace korvina;

const test::GeneratedInvoiceRegister& largeRegister() {
    static const test::GeneratedInvoiceRegister r = test::generateInvoiceRegister(20000);
    return r;
}

// What the register recomputes on every keystroke of the search field: the visible list, its
// summary and the payment-watch totals.
void BM_InvoiceListFilterTwentyThousand(benchmark::State& state) {
    const test::GeneratedInvoiceRegister& r = largeRegister();
    const QDate today(2026, 3, 15);
    invoices::InvoiceListFilter filter;
    filter.settlementFilter = QStringLiteral("Do zapłaty");
    filter.ksefFilter = QStringLiteral("review");
    for (auto _ : state) {
        for (const QString& search : {QStringLiteral("klient 1"), QStringLiteral("fv/01")}) {
            filter.searchText = search;
            const QList<invoices::InvoiceDocument> shown =
                invoices::filterInvoiceList(r.documents, filter, r.statuses, false, today);
            benchmark::DoNotOptimize(invoices::summarizeInvoiceList(shown));
            benchmark::DoNotOptimize(invoices::computePaymentWatchTotals(shown, today));
        }
    }
}
BENCHMARK(BM_InvoiceListFilterTwentyThousand)->Unit(benchmark::kMillisecond);

}  // namespace
