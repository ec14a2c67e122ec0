// Customers against the local backend: saved and deleted through the offline gate, queued
// while the backend is out of reach and replayed, and the company lookup by NIP.
#include "app/core/company_lookup.h"
#include "app/customers/customer_editor.h"
#include "app/customers/customer_register.h"

#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/offline_queue.h"
#include "app/platform/clock.h"
#include "tests/support/backend_clients.h"
#include "tests/support/fake_backend_link.h"
#include "tests/support/local_backend.h"
#include "tests/support/wait.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>

namespace korvina::customers {
namespace {

class CustomersBackend : public korvina::test::CompanyBackendTest {
protected:
    void SetUp() override {
        CompanyBackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        online = korvina::test::signedInClient(backend, owner, network, clock);
        link->userId = owner.id;
        state = std::make_unique<core::AppState>(dir.filePath(QStringLiteral("data.json")), clock,
                                                 link);
        state->setBackendClient(online);
        state->change([this](core::AppData& d) { d.company.companyId = company; });
    }

    // The customer's name as the backend holds it; empty when there is no such row.
    QString storedName(const QString& id) {
        return backend.sql(QStringLiteral("select name from public.customers where id = $1"), {id});
    }

    CustomerSaveResult saveNew(const QString& name, const QString& nip) {
        CustomerEditor editor(*state, std::nullopt, core::lookupCompanyByNipTearOff(*state));
        CustomerFormFields fields;
        fields.name = name;
        fields.nip = nip;
        editor.setFields(fields);
        return korvina::test::waitFor(editor.saveCustomerFromForm());
    }

    QTemporaryDir dir;
    QNetworkAccessManager network;
    ManualClock clock{QDateTime::currentDateTimeUtc()};
    std::shared_ptr<korvina::test::FakeLink> link = std::make_shared<korvina::test::FakeLink>();
    std::shared_ptr<core::backend::BackendClient> online;
    std::unique_ptr<core::AppState> state;
};

TEST_F(CustomersBackend, aCustomerIsStoredAndDeletedOnTheBackendAtOnce) {
    ASSERT_EQ(saveNew(QStringLiteral("Stalbud"), QStringLiteral("774-000-14-54")).outcome,
              CustomerSaveOutcome::saved);
    ASSERT_EQ(state->data().customers.size(), 1);
    const core::Customer stored = state->data().customers[0];
    EXPECT_EQ(storedName(stored.id), QStringLiteral("Stalbud"));
    EXPECT_EQ(backend.sql(QStringLiteral("select tax_id from public.customers where id = $1"),
                          {stored.id}),
              QStringLiteral("7740001454"));
    EXPECT_TRUE(state->data().pendingOperations.isEmpty());

    EXPECT_EQ(korvina::test::waitFor(deleteCustomer(*state, stored)), std::nullopt);
    EXPECT_TRUE(state->data().customers.isEmpty());
    EXPECT_TRUE(storedName(stored.id).isEmpty());
    EXPECT_TRUE(state->data().pendingOperations.isEmpty());
}

TEST_F(CustomersBackend, aCustomerSavedWhileOfflineReachesTheBackendOnReplay) {
    const auto offline = korvina::test::offlineClient(network, clock);
    state->setBackendClient(offline);
    ASSERT_EQ(saveNew(QStringLiteral("Ogrodzenia Nowak"), {}).outcome, CustomerSaveOutcome::saved);
    ASSERT_EQ(state->data().customers.size(), 1);
    const core::Customer stored = state->data().customers[0];
    EXPECT_EQ(state->data().pendingOperations.size(), 1);
    EXPECT_TRUE(storedName(stored.id).isEmpty());

    state->setBackendClient(online);
    korvina::test::waitFor(core::replayPendingOperations(*state));
    EXPECT_TRUE(state->data().pendingOperations.isEmpty());
    EXPECT_TRUE(state->data().rejectedOperations.isEmpty());
    EXPECT_EQ(storedName(stored.id), QStringLiteral("Ogrodzenia Nowak"));
}

TEST_F(CustomersBackend, theBackendRefusesToDeleteACustomerWithOrdersAndNothingIsQueued) {
    ASSERT_EQ(saveNew(QStringLiteral("Kolor"), {}).outcome, CustomerSaveOutcome::saved);
    const core::Customer stored = state->data().customers[0];
    // An order another device stored, not yet in the local copy.
    backend.sql(QStringLiteral("insert into public.orders (id, company_id, customer_id, "
                               "order_number) values (gen_random_uuid(), $1, $2, 'ZL/2026/0001')"),
                {company, stored.id});

    EXPECT_EQ(korvina::test::waitFor(deleteCustomer(*state, stored)),
              QStringLiteral("Nie można usunąć klienta, który ma zlecenia."));
    EXPECT_EQ(state->data().customers, core::RecordList<core::Customer>{stored});
    EXPECT_TRUE(state->data().pendingOperations.isEmpty());
    EXPECT_EQ(storedName(stored.id), QStringLiteral("Kolor"));
}

TEST_F(CustomersBackend, theLookupSendsOnlyTheDigitsAndReadsTheRegistersAnswerOrRefusal) {
    const core::CompanyLookupResult full = korvina::test::waitFor(
        core::lookupCompanyByNip(*state, QStringLiteral(" PL 526-025-02-74")));
    EXPECT_EQ(full, (core::CompanyLookupResult{"Malarnia Proszkowa Kolor Sp. z o.o.", "5260250274",
                                               "012345678", "ul. Przemysłowa 12, 00-950 Warszawa",
                                               "Czynny podatnik VAT", "Lokalny rejestr firm"}));

    // Through the form: an entry without REGON and status.
    CustomerEditor editor(*state, std::nullopt, core::lookupCompanyByNipTearOff(*state));
    CustomerFormFields fields;
    fields.nip = QStringLiteral("113-285-38-69");
    editor.setFields(fields);
    korvina::test::waitFor(editor.fillCustomerFromNip());
    EXPECT_EQ(editor.statusLine(), QStringLiteral("Dane pobrane: Lokalny rejestr firm"));
    EXPECT_EQ(editor.fields().name, QStringLiteral("Usługi Lakiernicze Anna Wiśniewska"));
    EXPECT_EQ(editor.fields().address, QStringLiteral("ul. Polna 1, 05-800 Pruszków"));

    // A valid NIP the register does not know: the function's refusal text as it stands.
    fields = editor.fields();
    fields.nip = QStringLiteral("9876543210");
    editor.setFields(fields);
    korvina::test::waitFor(editor.fillCustomerFromNip());
    EXPECT_EQ(editor.statusLine(),
              QStringLiteral("Nie znaleziono firmy o numerze NIP 9876543210."));
    EXPECT_EQ(editor.fields().name, QStringLiteral("Usługi Lakiernicze Anna Wiśniewska"));
    EXPECT_FALSE(editor.lookupRunning());
}

}  // namespace
}  // namespace korvina::customers
