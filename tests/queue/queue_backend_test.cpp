// The offline queue against the local backend: what the replay sends, in which order, and what
// it keeps when the backend refuses.
#include "app/base/uuid.h"
#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/offline_operation.h"
#include "app/core/offline_queue.h"
#include "app/core/order_numbers.h"
#include "app/platform/clock.h"
#include "tests/support/backend_clients.h"
#include "tests/support/local_backend.h"
#include "tests/support/wait.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTimer>

namespace korvina::core {
namespace {

using backend::BackendError;

std::string text(const QString& s) {
    return s.toStdString();
}

class QueueBackend : public test::CompanyBackendTest {
protected:
    void SetUp() override {
        CompanyBackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        client = test::signedInClient(backend, owner, network, clock);
        state = test::stateWithClient(dir.filePath(QStringLiteral("data.json")), clock, client,
                                      company);
    }

    // Makes the client's session the user's, with a token signed like the auth service's.
    void signInAs(const test::TestUser& user) { test::signInWithToken(*client, user, clock); }

    json::object queued(const char* type, json::object payload, const QString& user) {
        return offlineOperationToJson(newOfflineOperation(
            QString::fromUtf8(type), std::move(payload), clock.now(), user, company));
    }
    json::object customerUpsert(const QString& id, const char* name,
                                const QString& companyId = {}) {
        const json::object row{{"id", text(id)},
                               {"company_id", text(companyId.isEmpty() ? company : companyId)},
                               {"name", name}};
        return queued("upsert", json::object{{"table", "customers"}, {"data", row}}, owner.id);
    }

    json::object orderEntry(const QString& orderId, const char* number) {
        const json::object row{{"id", text(orderId)},    {"company_id", text(company)},
                               {"customer_id", nullptr}, {"is_internal", false},
                               {"order_number", number}, {"status", "accepted"}};
        const json::array items{json::object{{"id", text(base::generateUuidV4())},
                                             {"company_id", text(company)},
                                             {"order_id", text(orderId)},
                                             {"name", "Brama"},
                                             {"quantity", 1},
                                             {"area_m2", 4.5}}};
        return queued("create_order", json::object{{"order", row}, {"items", items}}, owner.id);
    }

    // The next `clashes` writes of this company's orders fail as if another device had taken
    // the number just before. A sequence counts them, since a failed write rolls back the rest.
    void clashOrderNumbers(int clashes) {
        const QString seq =
            QStringLiteral("korvina_test_clash_") + QString(company).remove(QLatin1Char('-'));
        backend.sql(QStringLiteral("create sequence public.%1").arg(seq));
        backend.sql(QStringLiteral(R"(do $$ begin
  perform pg_advisory_xact_lock(7240117);
  create table if not exists public.korvina_test_clashes (company_id uuid primary key,
    counter text not null, clashes int not null);
  create or replace function public.korvina_test_clash() returns trigger
  language plpgsql security definer set search_path = public as $f$
  begin
    if exists (select 1 from public.korvina_test_clashes c
               where c.company_id = new.company_id and nextval(c.counter::regclass) <= c.clashes)
    then
      raise exception 'duplicate key value violates unique constraint "orders_company_id_order_number_key"'
        using errcode = '23505',
              detail = format('Key (company_id, order_number)=(%%s, %%s) already exists.',
                              new.company_id, new.order_number);
    end if;
    return new;
  end $f$;
  create or replace trigger korvina_test_clash before insert or update on public.orders
    for each row execute function public.korvina_test_clash();
end $$)"));
        backend.sql(QStringLiteral("insert into public.korvina_test_clashes values ($1, $2, $3)"),
                    {company, seq, QString::number(clashes)});
    }

    // Replays a queued order ZL/2026/0001 (also the local order's number) while the backend
    // reports `clashes` taken numbers in a row; the number the backend then holds, if any.
    QString replayOrderAgainstClashes(int clashes) {
        const QString orderId = base::generateUuidV4();
        Order local;
        local.id = orderId;
        local.number = QStringLiteral("ZL/2026/0001");
        state->change([&](AppData& d) { d.orders = {local}; });
        clashOrderNumbers(clashes);
        bool refusedAsDuplicate = false;
        try {
            test::waitFor(replayOfflineOperation(*state, orderEntry(orderId, "ZL/2026/0001")));
        } catch (const BackendError&) {
            refusedAsDuplicate = isDuplicateOrderNumber(std::current_exception());
        }
        const QString stored = backend.sql(
            QStringLiteral("select order_number from public.orders where id = $1"), {orderId});
        EXPECT_EQ(refusedAsDuplicate, stored.isEmpty());
        if (!stored.isEmpty()) {
            EXPECT_EQ(
                backend.sql(
                    QStringLiteral("select count(*) from public.order_items where order_id = $1"),
                    {orderId}),
                QStringLiteral("1"));
        }
        return stored;
    }

    QString customerName(const QString& id) {
        return backend.sql(QStringLiteral("select name from public.customers where id = $1"), {id});
    }

    QTemporaryDir dir;
    QNetworkAccessManager network;
    ManualClock clock{QDateTime(QDate(2026, 6, 1), QTime(9, 0), Qt::UTC)};
    std::shared_ptr<backend::BackendClient> client;
    std::unique_ptr<AppState> state;
};

TEST_F(QueueBackend, replaySendsInOrderKeepsARefusalAndTakesWhatWasQueuedMeanwhile) {
    const QString first = base::generateUuidV4();
    const QString second = base::generateUuidV4();
    const QString foreignCompany = backend.createCompany(backend.createUser());
    const json::object a = customerUpsert(first, "Pierwszy");
    const json::object b = customerUpsert(base::generateUuidV4(), "Obcy", foreignCompany);
    const json::object c = customerUpsert(first, "Poprawiony");
    const json::object later = customerUpsert(second, "Dopisany w trakcie");
    state->change([&](AppData& d) { d.pendingOperations = {a, b, c}; });
    // Runs once the replay waits for its first answer.
    QTimer::singleShot(0, state.get(),
                       [&] { state->change([&](AppData& d) { d.pendingOperations << later; }); });

    test::waitFor(replayPendingOperations(*state));

    EXPECT_EQ(customerName(first), QStringLiteral("Poprawiony"));
    EXPECT_EQ(customerName(second), QStringLiteral("Dopisany w trakcie"));
    EXPECT_TRUE(state->data().pendingOperations.isEmpty());
    ASSERT_EQ(state->data().rejectedOperations.size(), 1);
    const json::object& rejected = state->data().rejectedOperations[0];
    EXPECT_EQ(rejected.at("id"), b.at("id"));
    EXPECT_EQ(base::toQString(rejected.at("message").as_string()),
              QStringLiteral("Brak dostępu do tej lakierni."));
    EXPECT_FALSE(state->isReplayingOperations());
}

// Row security filters the delete out (the row is not this member's to reach): the backend
// answers 204 with nothing deleted, which must not count as done.
TEST_F(QueueBackend, aQueuedDeleteThatRemovedNothingGoesToTheRefusedChanges) {
    const QString foreignCompany = backend.createCompany(backend.createUser());
    const QString id = base::generateUuidV4();
    backend.sql(QStringLiteral("insert into public.customers (id, company_id, name) "
                               "values ($1, $2, 'Cudzy')"),
                {id, foreignCompany});
    const json::object removal =
        queued("delete", json::object{{"table", "customers"}, {"id", text(id)}}, owner.id);
    state->change([&](AppData& d) { d.pendingOperations = {removal}; });

    test::waitFor(replayPendingOperations(*state));

    EXPECT_EQ(customerName(id), QStringLiteral("Cudzy"));
    EXPECT_TRUE(state->data().pendingOperations.isEmpty());
    ASSERT_EQ(state->data().rejectedOperations.size(), 1);
    EXPECT_EQ(state->data().rejectedOperations[0].at("id"), removal.at("id"));
    EXPECT_EQ(base::toQString(state->data().rejectedOperations[0].at("message").as_string()),
              kNothingDeletedMessage);
}

TEST_F(QueueBackend, anotherUsersEntryStaysUnsent) {
    const QString id = base::generateUuidV4();
    json::object theirs = customerUpsert(id, "Cudzy");
    theirs["userId"] = text(base::generateUuidV4());
    state->change([&](AppData& d) { d.pendingOperations = {theirs}; });

    test::waitFor(replayPendingOperations(*state));

    EXPECT_TRUE(customerName(id).isEmpty());
    ASSERT_EQ(state->data().pendingOperations.size(), 1);
    EXPECT_EQ(state->data().pendingOperations[0], theirs);
    EXPECT_TRUE(state->data().rejectedOperations.isEmpty());
}

TEST_F(QueueBackend, aPermissionRefusalReachesTheCallerAndQueuesNothing) {
    signInAs(backend.createUser());  // not a member of the company
    const json::object row{
        {"id", text(base::generateUuidV4())}, {"company_id", text(company)}, {"name", "Bez prawa"}};
    AppState* s = state.get();
    try {
        (void)test::waitFor(runOrQueueOfflineOperation(
            *s, QStringLiteral("upsert"), json::object{{"table", "customers"}, {"data", row}},
            [s, row] { return saveCompanyRecord(*s, QStringLiteral("customers"), row); }));
        ADD_FAILURE() << "the refusal did not reach the caller";
    } catch (const BackendError& e) {
        EXPECT_EQ(e.code(), QStringLiteral("42501"));
    }
    EXPECT_TRUE(state->data().pendingOperations.isEmpty());
    EXPECT_FALSE(state->syncMessage());
}

TEST_F(QueueBackend, aChangeMadeBackOnlineWaitsBehindTheQueuedOnesAndWinsTheReplay) {
    const QString id = base::generateUuidV4();
    const json::object offline = customerUpsert(id, "Zmieniony bez sieci");
    state->change([&](AppData& d) { d.pendingOperations = {offline}; });
    const json::object row{{"id", text(id)}, {"company_id", text(company)}, {"name", "Ostatni"}};
    AppState* s = state.get();
    int calls = 0;

    const bool sent = test::waitFor(runOrQueueOfflineOperation(
        *s, QStringLiteral("upsert"), json::object{{"table", "customers"}, {"data", row}},
        [s, row, &calls] {
            ++calls;
            return saveCompanyRecord(*s, QStringLiteral("customers"), row);
        }));
    EXPECT_FALSE(sent);
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(state->data().pendingOperations.size(), 2);
    EXPECT_EQ(state->data().pendingOperations[0], offline);

    test::waitFor(replayPendingOperations(*state));

    EXPECT_EQ(customerName(id), QStringLiteral("Ostatni"));
    EXPECT_TRUE(state->data().pendingOperations.isEmpty());
}

TEST_F(QueueBackend, fourClashingNumbersInARowStillStoreTheOrderUnderTheFifth) {
    EXPECT_EQ(replayOrderAgainstClashes(4), QStringLiteral("ZL/2026/0002"));
    EXPECT_EQ(state->data().orders[0].number, QStringLiteral("ZL/2026/0002"));
}

TEST_F(QueueBackend, aFifthClashingNumberFailsTheReplay) {
    EXPECT_TRUE(replayOrderAgainstClashes(5).isEmpty());
    EXPECT_EQ(state->data().orders[0].number, QStringLiteral("ZL/2026/0001"));
}

TEST_F(QueueBackend, anOrderWhoseNumbersKeepClashingStaysQueuedAndGoesThroughLater) {
    const QString orderId = base::generateUuidV4();
    Order local;
    local.id = orderId;
    local.number = QStringLiteral("ZL/2026/0001");
    const json::object order = orderEntry(orderId, "ZL/2026/0001");
    const json::object behind = customerUpsert(base::generateUuidV4(), "Za zleceniem");
    state->change([&](AppData& d) {
        d.orders = {local};
        d.pendingOperations = {order, behind};
    });
    clashOrderNumbers(5);

    EXPECT_THROW(test::waitFor(replayPendingOperations(*state)), BackendError);
    ASSERT_EQ(state->data().pendingOperations.size(), 2);
    EXPECT_EQ(state->data().pendingOperations[0], order);
    EXPECT_TRUE(state->data().rejectedOperations.isEmpty());

    test::waitFor(replayPendingOperations(*state));
    EXPECT_FALSE(
        backend
            .sql(QStringLiteral("select order_number from public.orders where id = $1"), {orderId})
            .isEmpty());
    EXPECT_TRUE(state->data().pendingOperations.isEmpty());
    EXPECT_TRUE(state->data().rejectedOperations.isEmpty());
}

TEST_F(QueueBackend, theNextNumberCountsTheCompanysOrdersOnTheBackend) {
    backend.sql(QStringLiteral("insert into public.orders (company_id, order_number) values "
                               "($1, 'ZL/2026/0007'), ($1, 'ZL/2025/0100'), ($1, 'ZL/2026/12a')"),
                {company});
    Order local;
    local.id = base::generateUuidV4();
    local.number = QStringLiteral("ZL/2026/0005");
    state->change([&](AppData& d) { d.orders = {local}; });
    EXPECT_EQ(test::waitFor(nextOrderNumber(*state)), QStringLiteral("ZL/2026/0008"));
}

// A hosted gateway caps the rows of one answer: the numbers are read page by page, so the
// largest is found wherever it stands.
TEST_F(QueueBackend, theNextNumberReadsTheBackendsNumbersPageByPage) {
    backend.sql(QStringLiteral("insert into public.orders (company_id, order_number) select $1, "
                               "'ZL/2026/' || lpad(n::text, 4, '0') from generate_series(1, 7) n"),
                {company});
    for (const int pageSize : {1, 2, 3, 7, 100})
        EXPECT_EQ(test::waitFor(nextOrderNumber(*state, pageSize)), QStringLiteral("ZL/2026/0008"))
            << pageSize;
}

TEST_F(QueueBackend, aQueuedPhotoIsUploadedAndListedAndMayBeSentAgain) {
    if (backend.call("GET", QStringLiteral("storage/v1/bucket"), owner.accessToken).status == 501)
        GTEST_SKIP() << "the local backend does not serve storage yet";
    const QString orderId = backend.sql(
        QStringLiteral("insert into public.orders (company_id, order_number) values ($1, "
                       "'ZL/2026/0001') returning id"),
        {company});
    const QString photoId = base::generateUuidV4();
    const QString path = company + "/" + orderId + "/" + photoId + ".jpg";
    const QByteArray bytes("\xFF\xD8\xFF\xE0 zdjecie \x00\x01", 15);
    const json::object entry =
        queued("upload_photo",
               json::object{{"bytes", text(QString::fromLatin1(bytes.toBase64()))},
                            {"storage_path", text(path)},
                            {"id", text(photoId)},
                            {"company_id", text(company)},
                            {"order_id", text(orderId)},
                            {"photo_type", "completed"}},
               owner.id);

    for (int run = 0; run < 2; ++run) test::waitFor(replayOfflineOperation(*state, entry));

    const QByteArray stored = test::waitFor(client->storage().download("order-photos", path));
    EXPECT_EQ(stored, bytes);
    EXPECT_EQ(backend.sql(QStringLiteral("select photo_type || ' ' || storage_path from "
                                         "public.order_photos where id = $1"),
                          {photoId}),
              QStringLiteral("completed ") + path);
}

}  // namespace
}  // namespace korvina::core
