// The accountant's package against the local backend's KSeF TEST function, which holds no
// sent document: every document gets its PDF and the notes of a service that does not know it.
#include "app/invoices/output/accountant_package.h"

#include "app/base/json.h"
#include "app/base/uuid.h"
#include "app/core/backend/backend_client.h"
#include "app/platform/clock.h"
#include "tests/support/backend_clients.h"
#include "tests/support/local_backend.h"
#include "tests/support/wait.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

class PackageBackend : public test::CompanyBackendTest {};

InvoiceDocument issuedInvoice(const QString& number) {
    InvoiceDocument d;
    d.id = base::generateUuidV4();
    d.number = number;
    d.state = QStringLiteral("issued");
    d.issueDate = d.saleDate = d.dueDate = QStringLiteral("2026-03-05");
    d.seller = json::object{{"name", "Lakiernia"}, {"address", "Polna 1"}, {"nip", "1234563218"}};
    d.buyer = json::object{{"name", "Stal-Bud"}, {"address", "Hutnicza 7"}};
    d.lines = {InvoiceLine{.name = QStringLiteral("Malowanie"),
                           .quantity = 1000,
                           .unit = QStringLiteral("szt."),
                           .price = 10000,
                           .vat = QStringLiteral("23")}};
    return d;
}

TEST_F(PackageBackend, documentsTheServiceDoesNotKnowGetOnlyTheirNotes) {
    SystemClock clock;
    QNetworkAccessManager network;
    const auto client = test::signedInClient(backend, owner, network, clock);
    const ZipEntries entries = test::waitFor(accountantPackageEntries(
        {issuedInvoice(QStringLiteral("FV/1/2026")), issuedInvoice(QStringLiteral("FV/2/2026"))},
        client.get(), company, QDate(2026, 4, 1)));

    QStringList names;
    for (const auto& entry : entries) names << entry.first;
    EXPECT_EQ(names, QStringList({"zestawienie.csv", "dokument_1.pdf", "dokument_2.pdf",
                                  "manifest.json", "CZYTAJ.txt"}));
    const json::value manifest = base::parseJson(entries[3].second);
    for (const json::value& document : manifest.at("documents").as_array()) {
        EXPECT_EQ(document.at("upo").as_string(), "UPO niedostępne (HTTP 404)");
        EXPECT_EQ(document.at("xml").as_string(), "brak zarchiwizowanego XML TEST");
    }
}

}  // namespace
}  // namespace korvina::invoices
