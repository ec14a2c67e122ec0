#include "app/invoices/output/invoice_pdf.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace korvina;
using namespace korvina::invoices;

const QDate kToday(2026, 3, 10);

// A typical shop invoice: `lines` lines over two rates, a payment, a logo-less header and the
// transfer code. `n` varies the texts and amounts between documents.
InvoiceDocument benchInvoice(int n, int lines) {
    InvoiceDocument d;
    d.id = QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QChar('0'));
    d.issueDate = QStringLiteral("2026-03-02");
    d.saleDate = QStringLiteral("2026-03-01");
    d.dueDate = QStringLiteral("2026-03-16");
    d.seller = json::object{{"name", "Lakiernia Proszkowa Żółw Sp. z o.o."},
                            {"address", "ul. Źródlana 5, 30-001 Kraków"},
                            {"nip", "1234563218"}};
    d.buyer =
        json::object{{"name", base::toJsonString(QStringLiteral("Zakład Ślusarski %1").arg(n))},
                     {"address", "ul. Łąkowa 12, 60-100 Poznań"},
                     {"nip", "5260250274"}};
    for (int i = 0; i < lines; ++i) {
        d.lines.append(InvoiceLine{
            .name = QStringLiteral("Malowanie proszkowe RAL 7016, partia %1").arg(i + 1),
            .quantity = 1000 + 250 * i,
            .unit = QStringLiteral("szt."),
            .price = 4500 + 100 * n + 10 * i,
            .vat = i % 3 ? QStringLiteral("23") : QStringLiteral("8")});
    }
    d.number = QStringLiteral("FV/%1/2026").arg(n + 1, 4, 10, QChar('0'));
    d.state = QStringLiteral("issued");
    d.account = QStringLiteral("PL60 1020 1026 0000 0422 7020 1111");
    d.method = QStringLiteral("Przelew");
    d.payments = json::array{json::object{{"date", "2026-03-05"}, {"amount", 10000}}};
    return d;
}

// One page: ten lines, the summary, a payment and the transfer code.
void BM_InvoicePdfOnePage(benchmark::State& state) {
    const InvoiceDocument document = benchInvoice(0, 10);
    for (auto _ : state) benchmark::DoNotOptimize(writeInvoicePdf(document, kToday));
}
BENCHMARK(BM_InvoicePdfOnePage)->Unit(benchmark::kMillisecond);

// A hundred different one-page documents, one after the other (the accountant's package).
void BM_InvoicePdfHundredDocuments(benchmark::State& state) {
    QList<InvoiceDocument> documents;
    for (int n = 0; n < 100; ++n) documents.append(benchInvoice(n, 5 + n % 10));
    for (auto _ : state) {
        for (const InvoiceDocument& document : documents)
            benchmark::DoNotOptimize(writeInvoicePdf(document, kToday));
    }
}
BENCHMARK(BM_InvoicePdfHundredDocuments)->Unit(benchmark::kMillisecond);

}  // namespace

// The PDF needs fonts, so a GUI application object (headless) rather than the core one the
// other benchmarks use.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
