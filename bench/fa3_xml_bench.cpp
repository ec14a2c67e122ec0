#include "app/invoices/output/fa3_xml_writer.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QTimeZone>

namespace {

using namespace korvina;
using namespace korvina::invoices;

InvoiceLine benchLine(int i) {
    static const char* const kRates[] = {"23", "8", "5"};
    return InvoiceLine{
        .name = QStringLiteral("Malowanie proszkowe RAL %1 & gruntowanie").arg(9000 + i),
        .quantity = 1000 + 250 * i,
        .unit = QStringLiteral("m²"),
        .price = 4500 + 100 * i,
        .vat = QString::fromLatin1(kRates[i % 3]),
        .discountBps = (i % 4) * 250,
        .priceMode = i % 2 ? QStringLiteral("gross") : QStringLiteral("net")};
}

json::array linesJson(const QList<InvoiceLine>& lines) {
    json::array out;
    for (const InvoiceLine& line : lines) out.emplace_back(invoiceLineToJson(line));
    return out;
}

// A mix of the kinds the export writes: VAT invoices in PLN and EUR, advances and finals,
// 12 lines each, with payments, a recipient and notes.
InvoiceDocument benchInvoice(int n) {
    InvoiceDocument d{
        .id = QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')),
        .issueDate = QStringLiteral("2026-03-05"),
        .saleDate = QStringLiteral("2026-03-04"),
        .dueDate = QStringLiteral("2026-03-19"),
        .seller = json::object{{"name", "Lakiernia Korvina Sp. z o.o."},
                               {"address", "ul. Polna 1, 00-001 Warszawa"},
                               {"nip", "PL 123-456-32-18"}},
        .buyer = json::object{{"name", "Zakład Ślusarski \"Kowalczyk\""},
                              {"address", "ul. Hutnicza 7, 30-001 Kraków"},
                              {"nip", "5260250274"}},
        .number = QStringLiteral("FV/%1/2026").arg(n, 4, 10, QLatin1Char('0')),
        .state = QStringLiteral("issued"),
        .account = QStringLiteral("PL61 1090 1014 0000 0712 1981 2874"),
        .method = QStringLiteral("Przelew"),
        .notes = QStringLiteral("Dziękujemy za zlecenie.\nGwarancja 24 miesiące."),
        .payments = json::array{json::object{{"date", "2026-03-01"}, {"amount", 5000}},
                                json::object{{"date", "2026-03-04"}, {"amount", 7000}}},
    };
    QList<InvoiceLine> lines;
    for (int i = 0; i < 12; ++i) lines.append(benchLine(i));
    d.lines = lines;
    d.extras = json::object{{"recipientName", "Oddział Nowa Huta"},
                            {"recipientAddress", "ul. Ptasia 3, 31-900 Kraków"}};
    switch (n % 4) {
        case 1:
            d.extras["currency"] = "EUR";
            d.extras["fxRateMicros"] = 4312300;
            d.extras["fxTable"] = "042/A/NBP/2026";
            d.extras["fxDate"] = "2026-03-03";
            d.extras["fxBasisDate"] = "2026-03-04";
            d.extras["fxConfirmed"] = true;
            break;
        case 2:
            d.kind = QStringLiteral("advance");
            d.lines = {benchLine(0)};
            d.payments = json::array{json::object{{"date", "2026-03-01"}, {"amount", 1000}},
                                     json::object{{"date", "2026-03-04"}, {"amount", 2000}}};
            d.settlement =
                json::object{{"contractId", "proforma-1"}, {"contractLines", linesJson(lines)}};
            break;
        case 3:
            d.kind = QStringLiteral("final");
            d.settlement =
                json::object{{"contractId", "proforma-1"},
                             {"contractLines", linesJson(lines)},
                             {"references", json::array{json::object{{"number", "FZ/0001/2026"}}}}};
            break;
        default:
            break;
    }
    return d;
}

void BM_WriteFa3Invoices(benchmark::State& state) {
    QList<InvoiceDocument> documents;
    for (int n = 0; n < state.range(0); ++n) documents.append(benchInvoice(n));
    const QDateTime createdAt(QDate(2026, 3, 5), QTime(9, 0), QTimeZone::utc());
    for (auto _ : state) {
        qsizetype bytes = 0;
        for (const InvoiceDocument& document : documents)
            bytes += buildFa3Xml(document, createdAt, true).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteFa3Invoices)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
