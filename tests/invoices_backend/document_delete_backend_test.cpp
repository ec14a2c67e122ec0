// Deleting a draft from the document menu against the local backend: the backend first,
// then the local list as it stands after the answer.
#include "app/invoices/document_actions.h"
#include "app/invoices/invoice_registry.h"
#include "app/invoices/invoice_saving.h"

#include "app/base/uuid.h"
#include "app/core/backend/backend_client.h"
#include "app/invoices/invoice_error_messages.h"
#include "app/platform/clock.h"
#include "tests/support/backend_clients.h"
#include "tests/support/local_backend.h"
#include "tests/support/wait.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <chrono>

namespace korvina::invoices {
namespace {

class DraftDelete : public test::CompanyBackendTest {
protected:
    void SetUp() override {
        CompanyBackendTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(dir.isValid());
        registry = std::make_unique<InvoiceRegistry>(
            invoiceRegistryPath(dir.path(), company), company,
            test::signedInClient(backend, owner, network, clock), clock);
    }

    InvoiceDocument draft() const {
        InvoiceDocument d;
        d.id = base::generateUuidV4();
        d.companyId = company;
        d.issueDate = d.saleDate = d.dueDate = QStringLiteral("2026-03-02");
        d.seller = json::object{{"name", "Lakiernia Korvina"}, {"nip", "1234563218"}};
        d.buyer = json::object{{"name", "Stal-Bud"}};
        d.lines = {InvoiceLine{.name = QStringLiteral("Malowanie proszkowe"),
                               .quantity = 1000,
                               .unit = QStringLiteral("usł."),
                               .price = 10000,
                               .vat = QStringLiteral("23")}};
        return d;
    }

    QStringList storedIds() const {
        QStringList ids;
        for (const InvoiceDocument& d : loadInvoiceRegistryDocuments(*registry)) ids << d.id;
        return ids;
    }

    QString rowsOf(const QString& id) {
        return backend.sql(QStringLiteral("select count(*) from sales_invoices where id = $1"),
                           {id});
    }

    QTemporaryDir dir;
    ManualClock clock{QDateTime::currentDateTime()};
    QNetworkAccessManager network;
    std::unique_ptr<InvoiceRegistry> registry;
};

QCoro::Task<void> holdUntil(const bool* released) {
    while (!*released) co_await QCoro::sleepFor(std::chrono::milliseconds(5));
}

TEST_F(DraftDelete, aSaveLandingWhileTheBackendAnswersIsKept) {
    const InvoiceDocument gone = test::waitFor(saveInvoiceDocument(*registry, draft()));
    ASSERT_GT(gone.revision, 0);

    // The delete reads the list, then waits its turn for the backend while another save lands.
    bool released = false;
    QCoro::Task<void> holding = runUnderActionLock(*registry, [&] { return holdUntil(&released); });
    QCoro::Task<void> deleting = deleteInvoiceDraft(*registry, gone.id);
    const InvoiceDocument kept = test::waitFor(saveInvoiceDraftLocally(*registry, draft()));
    released = true;
    test::waitFor(std::move(holding));
    test::waitFor(std::move(deleting));

    EXPECT_EQ(storedIds(), QStringList{kept.id});
    EXPECT_EQ(rowsOf(gone.id), "0");
}

TEST_F(DraftDelete, aRefusedDeleteKeepsTheDraftAndAnUnstoredOneSendsRevisionZero) {
    const InvoiceDocument stale = test::waitFor(saveInvoiceDocument(*registry, draft()));
    // Changed on another device: the stored revision no longer matches the backend's.
    backend.sql(QStringLiteral("update sales_invoices set revision = revision + 1 where id = $1"),
                {stale.id});
    try {
        test::waitFor(deleteInvoiceDraft(*registry, stale.id));
        ADD_FAILURE() << "the backend refuses a stale revision";
    } catch (...) {
        EXPECT_EQ(mapInvoiceErrorMessage(std::current_exception()),
                  "Szkic zmieniono na innym urządzeniu. Odśwież dokument.");
    }
    EXPECT_EQ(storedIds(), QStringList{stale.id});
    EXPECT_EQ(rowsOf(stale.id), "1");

    // Never stored here: revision 0 goes out and the backend has nothing to delete.
    test::waitFor(deleteInvoiceDraft(*registry, base::generateUuidV4()));
    EXPECT_EQ(storedIds(), QStringList{stale.id});
}

}  // namespace
}  // namespace korvina::invoices
