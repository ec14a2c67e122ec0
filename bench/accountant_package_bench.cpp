#include "app/invoices/output/accountant_package.h"

#include "app/platform/standard_directories.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

namespace {

using namespace korvina;
using namespace korvina::invoices;

const QDate kToday(2027, 1, 10);

class BenchDirectories final : public StandardDirectories {
public:
    [[nodiscard]] QString documents() const override { return m_root.path(); }
    [[nodiscard]] QString applicationSupport() const override { return m_root.path(); }
    [[nodiscard]] QString temporary() const override { return m_root.path(); }

private:
    QTemporaryDir m_root;
};

// A year of a shop's issued invoices, a few a day, some in euro, some paid.
QList<InvoiceDocument> yearOfInvoices(int count) {
    QList<InvoiceDocument> documents;
    for (int n = 0; n < count; ++n) {
        InvoiceDocument d;
        d.id = QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QChar('0'));
        d.issueDate = QDate(2026, 1, 1).addDays(n * 365 / count).toString(Qt::ISODate);
        d.saleDate = d.issueDate;
        d.dueDate = QDate::fromString(d.issueDate, Qt::ISODate).addDays(14).toString(Qt::ISODate);
        d.seller = json::object{{"name", "Lakiernia Proszkowa Żółw Sp. z o.o."},
                                {"address", "ul. Źródlana 5, 30-001 Kraków"},
                                {"nip", "1234563218"}};
        d.buyer = json::object{
            {"name", base::toJsonString(QStringLiteral("Zakład Ślusarski %1").arg(n % 60))},
            {"address", "ul. Łąkowa 12, 60-100 Poznań"},
            {"nip", "5260250274"}};
        for (int i = 0; i < 3 + n % 8; ++i) {
            d.lines.append(InvoiceLine{
                .name = QStringLiteral("Malowanie proszkowe RAL 7016, partia %1").arg(i + 1),
                .quantity = 1000 + 250 * i,
                .unit = QStringLiteral("szt."),
                .price = 4500 + 10 * n + 10 * i,
                .vat = i % 3 ? QStringLiteral("23") : QStringLiteral("8")});
        }
        d.number = QStringLiteral("FV/%1/2026").arg(n + 1, 4, 10, QChar('0'));
        d.state = QStringLiteral("issued");
        d.account = QStringLiteral("PL60 1020 1026 0000 0422 7020 1111");
        d.method = QStringLiteral("Przelew");
        if (n % 3 == 0)
            d.payments = json::array{
                json::object{{"date", base::toJsonString(d.issueDate)}, {"amount", 10000}}};
        if (n % 10 == 0) d.extras = json::object{{"currency", "EUR"}, {"fxRateMicros", 4312300}};
        documents.append(std::move(d));
    }
    return documents;
}

// Every one of 1,000 invoices packed signed out: the summary, 1,000 PDFs, the manifest and
// the ZIP, in memory (the period limit of 200 is the register's choice, not the packer's).
void BM_AccountantPackageThousandInvoices(benchmark::State& state) {
    const QList<InvoiceDocument> documents = yearOfInvoices(1000);
    qint64 bytes = 0;
    for (auto _ : state) {
        const ZipEntries entries = QCoro::waitFor(
            accountantPackageEntries(documents, nullptr, QStringLiteral("company-1"), kToday));
        const QByteArray zip = writeZipArchive(entries);
        bytes = zip.size();
        benchmark::DoNotOptimize(zip.constData());
    }
    state.counters["zip_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_AccountantPackageThousandInvoices)->Unit(benchmark::kMillisecond)->Iterations(3);

// The register's entry on a 1,000-invoice register: the period's documents (about 200, the
// most a package takes) packed and written to the private folder.
void BM_AccountantPackageFromThousandInvoiceRegister(benchmark::State& state) {
    const BenchDirectories directories;
    const AccountantPackageInput input{
        .documents = yearOfInvoices(1000),
        .period = InvoicePeriod{QDate(2026, 1, 1), QDate(2026, 3, 12)},
        .companyId = QStringLiteral("company-1")};
    state.counters["documents"] = static_cast<double>(accountantPackageDocuments(input).size());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            QCoro::waitFor(buildAccountantPackage(input, nullptr, directories, kToday)));
}
BENCHMARK(BM_AccountantPackageFromThousandInvoiceRegister)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
