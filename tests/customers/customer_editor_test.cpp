#include "app/customers/customer_editor.h"

#include "app/base/serial_task.h"
#include "app/core/backend/backend_error.h"
#include "app/core/offline_operation.h"
#include "app/platform/app_error.h"
#include "tests/support/customer_test_support.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

namespace korvina::customers {
namespace {

using test::customer;

const QString kValidNip = QStringLiteral("5260250274");

// A lookup that records what it was asked and answers with `result` or throws `failure`;
// with `gate`, it answers only once the gate is finished.
struct FakeLookup {
    QStringList asked;
    core::CompanyLookupResult result;
    std::optional<QString> failure;
    std::exception_ptr thrown;  // thrown as it is, when set
    base::detail::ChainLink* gate = nullptr;

    core::CompanyLookup function() {
        return [this](QString nip) { return run(this, std::move(nip)); };
    }
    static QCoro::Task<core::CompanyLookupResult> run(FakeLookup* self, QString nip) {
        self->asked << nip;
        if (self->gate) co_await base::detail::ChainLink::Awaiter{self->gate};
        if (self->thrown) std::rethrow_exception(self->thrown);
        if (self->failure) throw AppError(*self->failure);
        co_return self->result;
    }
};

class CustomerEditorTest : public test::OfflineStateTest {
protected:
    std::unique_ptr<CustomerEditor> editor(std::optional<core::Customer> editing = std::nullopt) {
        return std::make_unique<CustomerEditor>(state, std::move(editing), lookup.function());
    }
    static void setNip(CustomerEditor& e, const QString& nip) {
        CustomerFormFields f = e.fields();
        f.nip = nip;
        e.setFields(f);
    }
    static CustomerFormFields filled(const QString& name, const QString& nip) {
        CustomerFormFields f;
        f.name = name;
        f.nip = nip;
        return f;
    }

    FakeLookup lookup;
};

TEST(NipField, separatorsGoBeforeTheTenCharacterLimit) {
    const std::pair<const char*, const char*> cases[] = {
        {"774-000-14-54", "7740001454"}, {"774 000 14 54", "7740001454"},
        {"774.000.14.54", "7740001454"}, {"77400014549", "7740001454"},
        {"PL7740001454", "PL77400014"},  {"", ""}};
    for (const auto& [typed, kept] : cases)
        EXPECT_EQ(nipFieldText(QString::fromLatin1(typed)), QString::fromLatin1(kept)) << typed;
}

TEST_F(CustomerEditorTest, aNipThatIsNotValidIsReportedWithoutAsking) {
    for (const char* nip : {"", "526025027", "5260250275", "52602502741", "abc"}) {
        auto e = editor();
        setNip(*e, QString::fromUtf8(nip));
        korvina::test::waitFor(e->fillCustomerFromNip());
        EXPECT_EQ(e->statusLine(), QStringLiteral("Podaj prawidłowy, 10-cyfrowy numer NIP."))
            << nip;
        EXPECT_FALSE(e->statusIsSuccess());
    }
    EXPECT_TRUE(lookup.asked.isEmpty());
}

TEST_F(CustomerEditorTest, aNipOfAnotherCustomerIsReportedWithItsNameButAnOwnNipIsLookedUp) {
    const core::Customer known =
        customer(QStringLiteral("k1"), QStringLiteral("Stal-Mix"), QStringLiteral("526-025-02-74"));
    setCustomers({customer(QStringLiteral("k0"), QStringLiteral("Bez NIP")), known});

    auto fresh = editor();
    setNip(*fresh, QStringLiteral("PL 5260250274"));
    korvina::test::waitFor(fresh->fillCustomerFromNip());
    EXPECT_EQ(fresh->statusLine(), QStringLiteral("Ten NIP jest już zapisany: Stal-Mix."));
    EXPECT_TRUE(lookup.asked.isEmpty());

    auto own = editor(known);
    korvina::test::waitFor(own->fillCustomerFromNip());
    EXPECT_EQ(lookup.asked, QStringList{kValidNip});
}

TEST_F(CustomerEditorTest, aLookupReplacesNameNipAndAddressAndReportsItsSource) {
    struct Case {
        core::CompanyLookupResult result;
        QString status;
    };
    const Case cases[] = {
        {{QStringLiteral("Kolor Sp. z o.o."), QStringLiteral("526-025-02-74"),
          QStringLiteral("012345678"), QStringLiteral("ul. Przemysłowa 12"),
          QStringLiteral("Czynny podatnik VAT"), QStringLiteral("Rejestr")},
         QStringLiteral("Dane pobrane: Rejestr • REGON 012345678 • Czynny podatnik VAT")},
        {{QStringLiteral("Anna"), kValidNip, {}, {}, {}, QStringLiteral("CEIDG")},
         QStringLiteral("Dane pobrane: CEIDG")},
    };
    for (const Case& c : cases) {
        lookup.result = c.result;
        auto e = editor();
        CustomerFormFields f = filled(QStringLiteral("stara nazwa"), kValidNip);
        f.address = QStringLiteral("stary adres");
        f.phone = QStringLiteral("600 100 200");
        e->setFields(f);
        korvina::test::waitFor(e->fillCustomerFromNip());
        EXPECT_EQ(e->statusLine(), c.status);
        EXPECT_TRUE(e->statusIsSuccess());
        EXPECT_FALSE(e->lookupRunning());
        EXPECT_EQ(e->fields().name, c.result.name);
        EXPECT_EQ(e->fields().nip, c.result.nip);
        EXPECT_EQ(e->fields().address, c.result.address);  // also when empty
        EXPECT_EQ(e->fields().phone, QStringLiteral("600 100 200"));
    }
}

TEST_F(CustomerEditorTest, aFailedLookupOnlySetsTheStatusLine) {
    lookup.failure = QStringLiteral("Nie znaleziono firmy.");
    auto e = editor();
    e->setFields(filled(QStringLiteral("Moja nazwa"), kValidNip));
    korvina::test::waitFor(e->fillCustomerFromNip());
    EXPECT_EQ(e->statusLine(), QStringLiteral("Nie znaleziono firmy."));
    EXPECT_FALSE(e->statusIsSuccess());
    EXPECT_FALSE(e->lookupRunning());
    EXPECT_EQ(e->fields().name, QStringLiteral("Moja nazwa"));
}

// The function's own refusal text is shown whatever the answer's status; an error answer
// without one is a failed lookup, never a message about staff accounts.
TEST_F(CustomerEditorTest, aLookupRefusedByTheFunctionSaysWhyInTheLookupsOwnWords) {
    using core::backend::BackendError;
    using core::backend::Service;
    const auto answered = [](int status, json::value body) {
        BackendError::Answer a;
        a.httpStatus = status;
        a.body = std::move(body);
        return std::make_exception_ptr(BackendError::answered(Service::Functions, std::move(a)));
    };
    struct Case {
        std::exception_ptr thrown;
        QString status;
    };
    const Case cases[] = {
        {answered(503, json::object{{"error", "Rejestr jest chwilowo niedostępny."}}),
         QStringLiteral("Rejestr jest chwilowo niedostępny.")},
        {answered(500, json::object{{"error", 17}}),
         QStringLiteral("Nie udało się pobrać danych firmy. Spróbuj ponownie.")},
        {answered(502, nullptr),
         QStringLiteral("Nie udało się pobrać danych firmy. Spróbuj ponownie.")},
        {std::make_exception_ptr(BackendError::transport(
             core::backend::ErrorKind::ConnectionRefused, Service::Functions, "POST lookup")),
         QStringLiteral("Brak połączenia z serwerem. Sprawdź internet i spróbuj ponownie.")},
    };
    for (const Case& c : cases) {
        lookup.thrown = c.thrown;
        auto e = editor();
        e->setFields(filled(QStringLiteral("Moja nazwa"), kValidNip));
        korvina::test::waitFor(e->fillCustomerFromNip());
        EXPECT_EQ(e->statusLine(), c.status);
        EXPECT_EQ(e->fields().name, QStringLiteral("Moja nazwa"));
    }
}

TEST_F(CustomerEditorTest, aLookupThatEndsAfterTheFormClosedChangesNothing) {
    base::detail::ChainLink gate;
    lookup.gate = &gate;
    lookup.result.name = QStringLiteral("Z rejestru");
    auto e = editor();
    e->setFields(filled(QStringLiteral("Moja nazwa"), kValidNip));
    QCoro::Task<void> running = e->fillCustomerFromNip();
    EXPECT_TRUE(e->lookupRunning());
    e->close();
    gate.finish();
    korvina::test::waitFor(std::move(running));
    EXPECT_EQ(e->fields().name, QStringLiteral("Moja nazwa"));
    EXPECT_TRUE(e->statusLine().isEmpty());

    // The editor itself may be gone by then.
    base::detail::ChainLink later;
    lookup.gate = &later;
    auto gone = editor();
    gone->setFields(filled(QStringLiteral("x"), kValidNip));
    QCoro::Task<void> orphan = gone->fillCustomerFromNip();
    gone.reset();
    later.finish();
    korvina::test::waitFor(std::move(orphan));
}

TEST_F(CustomerEditorTest, savingRefusesAMissingNameAndASecondCustomerWithTheSameNip) {
    const core::Customer first =
        customer(QStringLiteral("k1"), QStringLiteral("Stal-Mix"), kValidNip);
    setCustomers({first});
    struct Case {
        std::optional<core::Customer> editing;
        CustomerFormFields fields;
        QString message;
    };
    const Case cases[] = {
        {std::nullopt, filled(QStringLiteral("   "), {}), QStringLiteral("Wpisz nazwę klienta.")},
        {std::nullopt, filled(QStringLiteral("Drugi"), QStringLiteral("526 025 02 74")),
         QStringLiteral("Klient o tym numerze NIP jest już zapisany.")},
    };
    for (const Case& c : cases) {
        auto e = editor(c.editing);
        e->setFields(c.fields);
        const CustomerSaveResult r = korvina::test::waitFor(e->saveCustomerFromForm());
        EXPECT_EQ(r.outcome, CustomerSaveOutcome::refused);
        EXPECT_EQ(r.message, c.message);
    }
    EXPECT_EQ(state.data().customers, core::RecordList<core::Customer>{first});
    EXPECT_TRUE(state.data().pendingOperations.isEmpty());

    // Its own NIP is no duplicate, and neither is an empty one.
    auto own = editor(first);
    EXPECT_EQ(korvina::test::waitFor(own->saveCustomerFromForm()).outcome,
              CustomerSaveOutcome::saved);
    auto noNip = editor();
    noNip->setFields(filled(QStringLiteral("Bez NIP"), {}));
    EXPECT_EQ(korvina::test::waitFor(noNip->saveCustomerFromForm()).outcome,
              CustomerSaveOutcome::saved);
}

TEST_F(CustomerEditorTest, aNewCustomerIsStoredSortedWithItsNipDigitsAndQueuedOffline) {
    setCustomers({customer(QStringLiteral("k1"), QStringLiteral("zenon")),
                  customer(QStringLiteral("k2"), QStringLiteral("Adam"))});
    auto e = editor();
    CustomerFormFields f =
        filled(QStringLiteral("  Malarnia Bis "), QStringLiteral("526-025-02-75"));
    f.address = QStringLiteral(" ul. Długa 1 ");
    f.email = QStringLiteral(" biuro@bis.pl ");
    f.defaultRate = QStringLiteral("42,5");
    e->setFields(f);
    const CustomerSaveResult r = korvina::test::waitFor(e->saveCustomerFromForm());
    ASSERT_EQ(r.outcome, CustomerSaveOutcome::saved) << r.message.toStdString();

    const auto& list = state.data().customers;
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].name, QStringLiteral("Adam"));
    const core::Customer& stored = list[1];
    EXPECT_EQ(stored.name, QStringLiteral("Malarnia Bis"));
    // Only the lookup checks the check digit.
    EXPECT_EQ(stored.taxId, QStringLiteral("5260250275"));
    EXPECT_EQ(stored.address, QStringLiteral("ul. Długa 1"));
    EXPECT_EQ(stored.email, QStringLiteral("biuro@bis.pl"));
    EXPECT_DOUBLE_EQ(stored.defaultRateM2, 42.5);
    EXPECT_EQ(stored.id.size(), 36);
    EXPECT_EQ(list[2].name, QStringLiteral("zenon"));

    ASSERT_EQ(state.data().pendingOperations.size(), 1);
    const core::OfflineOperation op =
        core::offlineOperationFromJson(state.data().pendingOperations[0]);
    EXPECT_EQ(op.type, QStringLiteral("upsert"));
    EXPECT_EQ(base::requireString(op.payload, "table"), QStringLiteral("customers"));
    EXPECT_EQ(base::requireObject(op.payload, "data"), core::customerToRow(stored, "c1"));
}

TEST_F(CustomerEditorTest, anEditReplacesTheCustomerInPlaceAndABusyStateIgnoresTheSave) {
    core::Customer first = customer(QStringLiteral("k1"), QStringLiteral("Alfa"));
    first.defaultRateM2 = 30.0;
    setCustomers({first, customer(QStringLiteral("k2"), QStringLiteral("Beta"))});
    auto e = editor(first);
    EXPECT_EQ(e->title(), QStringLiteral("Edytuj klienta"));
    EXPECT_EQ(e->fields().defaultRate, QStringLiteral("30.00"));
    CustomerFormFields f = e->fields();
    f.name = QStringLiteral("Gamma");
    f.defaultRate = QStringLiteral("nie liczba");
    e->setFields(f);

    state.beginGuardedTask();
    EXPECT_EQ(korvina::test::waitFor(e->saveCustomerFromForm()).outcome,
              CustomerSaveOutcome::ignored);
    state.endGuardedTask();

    EXPECT_EQ(korvina::test::waitFor(e->saveCustomerFromForm()).outcome,
              CustomerSaveOutcome::saved);
    const auto& list = state.data().customers;
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].name, QStringLiteral("Beta"));
    EXPECT_EQ(list[1].id, QStringLiteral("k1"));
    EXPECT_EQ(list[1].name, QStringLiteral("Gamma"));
    EXPECT_EQ(list[1].defaultRateM2, 0.0);
}

}  // namespace
}  // namespace korvina::customers
