// The invoice tools against the local backend: the bundle invoice's server check, and the
// settings changed from several devices.
#include "app/invoices/new_invoice_documents.h"

#include "app/base/json.h"
#include "app/core/backend/backend_client.h"
#include "app/invoices/invoice_registry.h"
#include "app/platform/clock.h"
#include "tests/support/backend_clients.h"
#include "tests/support/local_backend.h"
#include "tests/support/wait.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

namespace backend = core::backend;

class InvoiceToolsBackend : public test::CompanyBackendTest {
protected:
    void SetUp() override {
        CompanyBackendTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(dir.isValid());
        client = test::signedInClient(backend, owner, network, clock);
    }

    std::unique_ptr<InvoiceRegistry> registryFor(const std::shared_ptr<backend::BackendClient>& c,
                                                 const QString& folder) {
        return std::make_unique<InvoiceRegistry>(invoiceRegistryPath(dir.filePath(folder), company),
                                                 company, c, clock);
    }

    QTemporaryDir dir;
    ManualClock clock{QDateTime::currentDateTime()};
    QNetworkAccessManager network;
    std::shared_ptr<backend::BackendClient> client;
};

core::Order orderOf(const QString& number, double net) {
    core::Order o;
    o.id = QStringLiteral("id-") + number;
    o.number = number;
    o.customerId = QStringLiteral("c1");
    o.itemName = QStringLiteral("Brama");
    o.quantity = 1;
    o.areaM2 = 1;
    o.paintingPricePerM2 = net;
    o.addVat = true;
    o.revenueGross = net * 1.23;
    return o;
}

TEST_F(InvoiceToolsBackend, aBundleOpensOnlyWhenTheServerConfirmsIt) {
    core::Customer customer;
    customer.id = QStringLiteral("c1");
    customer.name = QStringLiteral("Stal-Bud");
    NewDocumentScreen screen;
    screen.app.company.companyId = company;
    screen.app.customers = {customer};
    screen.app.orders = {orderOf(QStringLiteral("ZL/2026/1"), 100),
                         orderOf(QStringLiteral("ZL/2026/2"), 200),
                         orderOf(QStringLiteral("ZL/2026/3"), 50)};
    screen.today = QDate(2026, 1, 20);
    screen.client = client.get();
    screen.companyId = company;
    qsizetype offered = 0;
    screen.pickBundle =
        [&](QList<core::Order> candidates) -> QCoro::Task<std::optional<QStringList>> {
        offered = candidates.size();
        co_return QStringList{QStringLiteral("id-ZL/2026/3"), QStringLiteral("id-ZL/2026/1")};
    };
    QStringList snacks;
    screen.showSnack = [&](QString text) { snacks.append(text); };
    QList<InvoiceDocument> opened;
    screen.openEditor = [&](InvoiceDocument d) -> QCoro::Task<void> {
        opened.append(d);
        co_return;
    };

    test::waitFor(createBundleInvoice(screen));
    EXPECT_TRUE(snacks.isEmpty());
    EXPECT_EQ(offered, 3);
    ASSERT_EQ(opened.size(), 1);
    // In candidate order, whatever order the picker gave.
    EXPECT_EQ(opened[0].notes.left(32), QStringLiteral("Zlecenia: ZL/2026/1, ZL/2026/3. "));
    EXPECT_EQ(opened[0].buyer.at("name"), json::value("Stal-Bud"));

    // Someone who is not the company's owner gets no confirmation.
    const test::TestUser other = backend.createUser();
    auto stranger = test::signedInClient(backend, other, network, clock);
    screen.client = stranger.get();
    test::waitFor(createBundleInvoice(screen));
    EXPECT_EQ(snacks, (QStringList{QStringLiteral(
                          "Serwer nie potwierdził obsługi faktur zbiorczych. Połącz się z "
                          "internetem i sprawdź aktualizację zaplecza.")}));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_FALSE(test::waitFor(backendSupportsOrderBundles(stranger.get(), company)));
    EXPECT_TRUE(test::waitFor(backendSupportsOrderBundles(client.get(), company)));
}

}  // namespace
}  // namespace korvina::invoices
