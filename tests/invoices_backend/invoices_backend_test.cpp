// The invoice registry against the local backend: the invoice procedures behind the rpc
// interface, the owner-only rows, and a second program on the same registry files.
#include "app/invoices/advance_dialog_model.h"
#include "app/invoices/bank_import.h"
#include "app/invoices/invoice_actions.h"
#include "app/invoices/invoice_error_messages.h"
#include "app/invoices/invoice_payments.h"
#include "app/invoices/invoice_registry.h"
#include "app/invoices/invoice_registry_sync.h"
#include "app/invoices/invoice_saving.h"
#include "app/invoices/ksef_status.h"
#include "app/invoices/register_backup.h"

#include "app/base/json.h"
#include "app/base/uuid.h"
#include "app/core/backend/backend_client.h"
#include "app/core/backend/backend_error.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "tests/support/backend_clients.h"
#include "tests/support/local_backend.h"
#include "tests/support/wait.h"

#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

namespace backend = core::backend;

// A file that cannot be opened gives the same empty result as an empty file, so callers check for
// existence or content themselves.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Tests act through the owner's registry in folder "a" and check the outcome on two sides: the
// local documents, and the database rows read with sql(). Further registries play other devices,
// other users or a lost connection, depending on the folder and the client they get.
class InvoicesBackend : public test::CompanyBackendTest {
protected:
    void SetUp() override {
        CompanyBackendTest::SetUp();
        // The base class may have skipped the test, which does not end this function; nothing
        // below may run without a backend.
        if (IsSkipped()) return;
        ASSERT_TRUE(dir.isValid());
        client = test::signedInClient(backend, owner, network, clock);
        // Several tests open a second registry on this same folder with another client. They then
        // share the documents and the journal of pending actions, as one device does before and
        // after losing its connection.
        registry = registryFor(client, QStringLiteral("a"));
    }

    // Folder and client are chosen separately: the same folder with another client is the same
    // device under other conditions, a different folder is another device.
    std::unique_ptr<InvoiceRegistry> registryFor(const std::shared_ptr<backend::BackendClient>& c,
                                                 const QString& folder) {
        return std::make_unique<InvoiceRegistry>(invoiceRegistryPath(dir.filePath(folder), company),
                                                 company, c, clock);
    }

    // A document complete enough to be issued, with a new id on each call. The single line is
    // worth 100.00 net and 123.00 gross: quantity 1000 stands for one unit, price 10000 for
    // 100.00, and VAT of 23 percent brings the total to 12300. The payment and advance tests rely
    // on these amounts.
    InvoiceDocument draft(const QString& kind = QStringLiteral("invoice"),
                          const QString& issueDate = QStringLiteral("2026-03-02")) const {
        InvoiceDocument d;
        d.id = base::generateUuidV4();
        d.companyId = company;
        d.kind = kind;
        d.issueDate = issueDate;
        d.saleDate = issueDate;
        d.dueDate = issueDate;
        d.seller = json::object{{"name", "Lakiernia Korvina"},
                                {"address", "ul. Polna 1, Warszawa"},
                                {"nip", "1234563218"}};
        d.buyer = json::object{{"name", "Stal-Bud"}, {"address", "Kraków"}, {"nip", ""}};
        d.lines = {InvoiceLine{.name = QStringLiteral("Malowanie proszkowe"),
                               .quantity = 1000,
                               .unit = QStringLiteral("usł."),
                               .price = 10000,
                               .vat = QStringLiteral("23")}};
        // Corrections also state the kind of document they correct; the numbering test issues one
        // without a real original.
        if (kind == QLatin1String("correction"))
            d.settlement = json::object{{"originalKind", "invoice"}};
        return d;
    }

    // The passed draft is not changed. The number, state and revision given on issue are in the
    // returned document, so tests go on with that one.
    InvoiceDocument issue(InvoiceDocument d) {
        return test::waitFor(saveInvoiceDocument(*registry, std::move(d), true));
    }

    void storeSettings(json::object settings) {
        (void)test::waitFor(
            runInvoiceAction(*registry, QStringLiteral("settings"), std::move(settings)));
    }

    // Goes straight to the database, past the invoice procedures, to prepare rows or to read what
    // was really stored. Parameters are passed as text, hence the ::uuid casts, and results come
    // back as text, so counts are compared with strings such as "1".
    QString sql(const QString& statement, const QStringList& params = {}) {
        return backend.sql(statement, params);
    }

    QTemporaryDir dir;
    ManualClock clock{QDateTime::currentDateTime()};
    QNetworkAccessManager network;
    std::shared_ptr<backend::BackendClient> client;
    // Destroyed before the client, the network manager and the clock declared above it.
    std::unique_ptr<InvoiceRegistry> registry;
};

// The form of the result shows who refused: a backend refusal gives its code, such as 42501, and a
// refusal by the app gives the sentence for the user. An empty string means the call passed; other
// exceptions go through and fail the test.
QString codeOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const backend::BackendError& e) {
        return e.code();
    } catch (const AppError& e) {
        return e.userMessage();
    }
    return {};
}

// The backend's code and the sentence shown for its refusal, or nothing when the call passed.
QString refusalOf(const std::function<void()>& call) {
    // AppError is not caught here, unlike in codeOf. A refusal raised by the app itself escapes
    // and fails the test, so a result from this function proves the request got as far as the
    // backend.
    try {
        call();
    } catch (const backend::BackendError& e) {
        return e.code() + QLatin1Char(' ') + mapInvoiceErrorMessage(std::current_exception());
    }
    return {};
}

// Follows one document from draft to issued and checks the returned document, the local registry
// and the event history against each other.
TEST_F(InvoicesBackend, savingAndIssuingNumberTheDocumentAndWriteItsHistory) {
    InvoiceDocument d = draft();
    const InvoiceDocument saved = test::waitFor(saveInvoiceDocument(*registry, d));
    // The revision grows with each stored change: 1 after the first save, 2 after the issue below.
    // Later saves are compared with it to detect an outdated copy.
    EXPECT_EQ(saved.revision, 1);
    EXPECT_FALSE(saved.pendingSync);
    EXPECT_EQ(loadInvoiceRegistryDocuments(*registry), QList<InvoiceDocument>{saved});

    const InvoiceDocument issuedDoc = issue(saved);
    EXPECT_EQ(issuedDoc.number, QStringLiteral("FV/0001/2026"));
    EXPECT_EQ(issuedDoc.state, QStringLiteral("issued"));
    EXPECT_EQ(issuedDoc.revision, 2);
    // A draft has no number, so coalesce keeps its event in the list as "save:"; without it the
    // null would drop the whole entry from string_agg. Ordering by id gives the order in which the
    // events were written.
    EXPECT_EQ(sql(QStringLiteral(
                      "select string_agg(event || ':' || coalesce(number, ''), ',' order by id) "
                      "from invoice_events where invoice_id = $1::uuid"),
                  {d.id}),
              QStringLiteral("save:,issue:FV/0001/2026"));

    // An issued document is locked, here and on the backend.
    EXPECT_EQ(codeOf([&] { (void)test::waitFor(saveInvoiceDocument(*registry, saved)); }),
              QStringLiteral("Dokument jest wystawiony. Użyj korekty."));
    // The state is set back to draft and the action is sent directly, which avoids the check in
    // saveInvoiceDocument. The backend has to refuse by itself; P0001 is the PostgreSQL code for
    // an error raised in a procedure.
    InvoiceDocument again = issuedDoc;
    again.state = QStringLiteral("draft");
    EXPECT_EQ(refusalOf([&] {
                  (void)test::waitFor(runInvoiceAction(*registry, QStringLiteral("save"),
                                                       invoiceDocumentToJson(again)));
              }),
              QStringLiteral("P0001 Dokument jest wystawiony. Użyj korekty."));
}

// Every document is issued through the normal path, so the numbers come from the backend and
// depend on what earlier steps of this test already used.
TEST_F(InvoicesBackend, numbersFollowEachSeriesAcrossTheYearAndStartAtTheMinimum) {
    // The start value is set for the FV series alone, so the proforma and the correction still
    // begin at 1.
    storeSettings(json::object{{"numberingMode", "annual"}, {"numberStartFV", 50}});
    struct Case {
        const char* kind;
        const char* issueDate;
        const char* number;
    };
    // The order of the rows matters, as each number follows from those above it. FV takes 50 and
    // 51 in 2025, starts again at 50 in 2026, and goes on to 51 although a proforma and a
    // correction were issued in between.
    const Case annual[] = {
        {"invoice", "2025-12-30", "FV/0050/2025"},     {"invoice", "2025-12-31", "FV/0051/2025"},
        {"invoice", "2026-01-02", "FV/0050/2026"},     {"proforma", "2026-01-02", "PF/0001/2026"},
        {"correction", "2026-01-03", "KOR/0001/2026"}, {"invoice", "2026-01-03", "FV/0051/2026"},
    };
    for (const auto& c : annual) {
        const InvoiceDocument d =
            issue(draft(QString::fromLatin1(c.kind), QString::fromLatin1(c.issueDate)));
        EXPECT_EQ(d.number, QString::fromLatin1(c.number)) << c.kind << " " << c.issueDate;
    }

    // Numbers already used win over a lower start; monthly numbering restarts every month.
    storeSettings(json::object{{"numberingMode", "annual"}, {"numberStartFV", 10}});
    // The highest number used in 2026 is 51, so the next is 52; the start of 10 would apply only
    // if it were higher than that.
    EXPECT_EQ(issue(draft(QStringLiteral("invoice"), QStringLiteral("2026-02-01"))).number,
              QStringLiteral("FV/0052/2026"));
    storeSettings(json::object{{"numberingMode", "monthly"}, {"numberStartFV", 7}});
    // February already has FV/0052/2026 from the annual mode, but a monthly number belongs to a
    // series of its own, so this one begins at the start value 7.
    EXPECT_EQ(issue(draft(QStringLiteral("invoice"), QStringLiteral("2026-02-27"))).number,
              QStringLiteral("FV/0007/02/2026"));
    EXPECT_EQ(issue(draft(QStringLiteral("invoice"), QStringLiteral("2026-03-01"))).number,
              QStringLiteral("FV/0007/03/2026"));

    // A number taken already cannot be brought in again.
    InvoiceDocument imported = draft();
    // An imported document brings its number along. Its id is new, so the number alone collides,
    // and 23505 is PostgreSQL's code for a broken unique constraint.
    imported.state = QStringLiteral("issued");
    imported.number = QStringLiteral("FV/0051/2025");
    EXPECT_EQ(refusalOf([&] {
                  (void)test::waitFor(runInvoiceAction(*registry, QStringLiteral("import"),
                                                       invoiceDocumentToJson(imported)));
              }),
              QStringLiteral("23505 Dokument o tym numerze już istnieje. Odśwież listę."));
}

// The operation id makes a repeated request harmless: the backend has to recognise it and answer
// as before, without a second payment, a second event or a second change to the order.
TEST_F(InvoicesBackend, anOperationSentTwiceIsAppliedOnceAndPaysItsOrderOnce) {
    const QString order = base::generateUuidV4();
    // The order is written directly to the table because only its paid amount and status matter
    // here.
    sql(QStringLiteral("insert into orders (id, company_id, order_number, revenue_gross) "
                       "values ($1::uuid, $2::uuid, 'ZL/2026/1', 100)"),
        {order, company});
    InvoiceDocument d = draft();
    // This link makes a payment on the invoice count for the order as well.
    d.orderId = order;
    const InvoiceDocument issuedDoc = issue(d);

    // The amount is in hundredths: 4000 is 40.00, which leaves the order of 100 partly paid. A
    // payment applied twice would show as 80.00.
    const json::object payment{{"id", base::toJsonString(issuedDoc.id)},
                               {"amount", 4000},
                               {"date", "2026-03-03"},
                               {"note", "wpłata"}};
    const json::object first = test::waitFor(
        runInvoiceAction(*registry, QStringLiteral("payment"), payment, QStringLiteral("op-pay")));
    const json::object second = test::waitFor(
        runInvoiceAction(*registry, QStringLiteral("payment"), payment, QStringLiteral("op-pay")));
    // The whole answer is compared, so a caller that lost the first one gets exactly the same from
    // the repeat.
    EXPECT_EQ(first, second);
    ASSERT_EQ(first.at("payments").as_array().size(), 1u);
    // The payment takes the operation id as its own id.
    EXPECT_EQ(first.at("payments").as_array()[0].as_object().at("id").as_string(), "op-pay");
    EXPECT_EQ(sql(QStringLiteral("select round(amount_paid, 2)::text || ' ' || payment_status from "
                                 "orders where id = $1::uuid"),
                  {order}),
              QStringLiteral("40.00 partial"));
    EXPECT_EQ(sql(QStringLiteral("select count(*) from invoice_events where invoice_id = $1::uuid "
                                 "and event = 'payment'"),
                  {issuedDoc.id}),
              QStringLiteral("1"));

    // The same id for another action is refused.
    EXPECT_EQ(codeOf([&] {
                  (void)test::waitFor(runInvoiceAction(*registry, QStringLiteral("settings"),
                                                       json::object{}, QStringLiteral("op-pay")));
              }),
              QStringLiteral("P0001"));
}

// Covers the worst moment for a crash: the action is on disk, the request is on its way, and no
// answer has come. The journal must bring the payment to the backend later, and a second replay
// must not add it again.
TEST_F(InvoicesBackend, aSendKilledAfterItsJournalIsReplayedByTheNextSyncAndAppliedOnce) {
    const InvoiceDocument issuedDoc = issue(draft());
    // The helper's request goes where nobody answers; it is killed while waiting.
    QTcpServer blackHole;
    // Port 0 lets the system choose a free port. The server takes the connection but never
    // answers, so the helper stays in its request until it is killed.
    ASSERT_TRUE(blackHole.listen(QHostAddress::LocalHost, 0));
    QProcess helper;
    // The helper is a separate process working on this test's registry file, so what it leaves
    // behind is found by the registry here.
    helper.start(
        QStringLiteral(KORVINA_REGISTRY_HELPER),
        {QStringLiteral("send"), registry->file, company,
         QStringLiteral("http://127.0.0.1:%1").arg(blackHole.serverPort()),
         backend.clientConfig().apiKey, owner.id, owner.email,
         QString::fromLatin1(owner.accessToken), issuedDoc.id, QStringLiteral("op-killed")});
    ASSERT_TRUE(helper.waitForStarted());
    // Both waits are needed before the kill: the first shows that the action was written down, the
    // second that sending had begun.
    ASSERT_TRUE(test::waitUntil([&] { return QFileInfo::exists(pendingActionFile(*registry)); }));
    ASSERT_TRUE(test::waitUntil(
        [&] { return blackHole.hasPendingConnections() || blackHole.waitForNewConnection(50); }));
    // Kept in memory because the sync below removes the file; the same content is written back
    // later to play a lost answer.
    const json::object journaled =
        base::parseJson(readAll(pendingActionFile(*registry))).as_object();
    EXPECT_EQ(journaled.at("operation").as_string(), "op-killed");
    // kill() gives the process no chance to tidy up, so the journal stays as it is after a crash.
    helper.kill();
    ASSERT_TRUE(helper.waitForFinished());
    // Nothing has reached the backend yet, so a payment found later must come from the replay.
    EXPECT_EQ(sql(QStringLiteral("select jsonb_array_length(payload->'payments') from "
                                 "sales_invoices where id = $1::uuid"),
                  {issuedDoc.id}),
              QStringLiteral("0"));

    // The next sync sends it before reading.
    const QList<InvoiceDocument> synced = test::waitFor(syncInvoiceRegistry(*registry));
    ASSERT_EQ(synced.size(), 1);
    ASSERT_EQ(synced[0].payments.size(), 1u);
    EXPECT_EQ(synced[0].payments[0].as_object().at("id").as_string(), "op-killed");
    EXPECT_FALSE(QFileInfo::exists(pendingActionFile(*registry)));
    EXPECT_FALSE(registry->offline);

    // Its answer lost once more, it is sent again, and nothing changes.
    QFile journal(pendingActionFile(*registry));
    // With the old journal back in place, the device is where it would be if the payment had been
    // stored but the answer never arrived.
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write(base::serializeJson(journaled));
    journal.close();
    // The journal goes first, and then the new action is refused rather than run, since its data
    // may have been prepared before the recovered change. The caller has to refresh and try again.
    try {
        (void)test::waitFor(
            runInvoiceAction(*registry, QStringLiteral("settings"), json::object{}));
        FAIL() << "the new action ran before the journal";
    } catch (const AppError& e) {
        EXPECT_EQ(
            e.userMessage(),
            QStringLiteral("Odzyskano poprzedni zapis. Odśwież dokument przed kolejną zmianą."));
    }
    // Still one payment: the replay carried the same operation id as the first time.
    EXPECT_EQ(sql(QStringLiteral("select jsonb_array_length(payload->'payments') from "
                                 "sales_invoices where id = $1::uuid"),
                  {issuedDoc.id}),
              QStringLiteral("1"));
}

// Reading, changing and writing the registry has to happen under one lock. Otherwise the program
// that writes last would drop the document the other one added.
TEST_F(InvoicesBackend, twoProgramsTakeTurnsWritingTheRegistry) {
    const InvoiceDocument mine = draft();
    test::waitFor(upsertInvoiceIfNewer(*registry, mine));
    QProcess helper;
    // The last argument is the id of the document the helper writes once it is told to go on.
    helper.start(
        QStringLiteral(KORVINA_REGISTRY_HELPER),
        {QStringLiteral("hold-lock"), registry->file, company, QStringLiteral("von-helper")});
    ASSERT_TRUE(helper.waitForStarted());
    // Starting the process is not enough; the line it prints is the sign that the lock is held.
    // Without this wait the write below could come first.
    ASSERT_TRUE(
        test::waitUntil([&] { return helper.canReadLine() || helper.waitForReadyRead(50); }));
    EXPECT_EQ(helper.readLine().trimmed(), "locked");

    // While the other program holds the lock, a write here waits for it.
    InvoiceDocument second = draft();
    bool done = false;
    std::exception_ptr failure;
    // waitFor would block here until the write is done, while the helper is still waiting for its
    // "go". The wrapper lets the write run in the background and records its end and any exception
    // for later.
    auto writing = [&]() -> QCoro::Task<void> {
        try {
            QCoro::Task<void> t = upsertInvoiceIfNewer(*registry, second);
            co_await std::move(t);
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
    };
    // The task starts running here, up to the point where it has to wait for the lock.
    QCoro::Task<void> running = writing();
    // Keeps the event loop running, so a write that ignored the lock would have time to finish and
    // set done.
    QTest::qWait(200);
    EXPECT_FALSE(done);

    // The other program writes its own document and leaves; the waiting write then reads it.
    helper.write("go\n");
    helper.closeWriteChannel();
    ASSERT_TRUE(helper.waitForFinished());
    EXPECT_EQ(helper.exitCode(), 0) << helper.readAllStandardError().constData();
    ASSERT_TRUE(test::waitUntil([&] { return done; }));
    ASSERT_FALSE(failure);
    QStringList ids;
    for (const auto& d : loadInvoiceRegistryDocuments(*registry)) ids.append(d.id);
    // The order is the proof: the helper's document stands between the two written here. Had the
    // waiting write read the file before it got the lock, "von-helper" would be missing.
    EXPECT_EQ(ids, (QStringList{mine.id, QStringLiteral("von-helper"), second.id}));
}

// Two kinds of outsiders are tried: a member of the company with the role worker, and a user with
// no link to it. Membership must not be enough.
TEST_F(InvoicesBackend, onlyTheOwnerReachesTheInvoices) {
    (void)issue(draft());
    storeSettings(json::object{{"sellerName", "Korvina"}});
    const test::TestUser worker = backend.createUser();
    sql(QStringLiteral("insert into company_members (company_id, user_id, role) values ($1::uuid, "
                       "$2::uuid, 'worker')"),
        {company, worker.id});
    const test::TestUser stranger = backend.createUser();

    for (const test::TestUser& user : {worker, stranger}) {
        auto c = test::signedInClient(backend, user, network, clock);
        // A folder named after the user keeps a refused action away from the owner's local files
        // and from the other user's.
        auto theirs = registryFor(c, user.id);
        // 42501 is PostgreSQL's code for insufficient privilege, so the refusal comes from the
        // database and not from the app.
        EXPECT_EQ(codeOf([&] {
                      (void)test::waitFor(runInvoiceAction(*theirs, QStringLiteral("save"),
                                                           invoiceDocumentToJson(draft())));
                  }),
                  QStringLiteral("42501"));
        EXPECT_EQ(
            codeOf([&] {
                (void)test::waitFor(c->rpc("invoice_tools_capabilities",
                                           json::object{{"company", base::toJsonString(company)}}));
            }),
            QStringLiteral("42501"));
        // The rows are not theirs to read, and the sync passes the refusal on.
        const auto answer = backend.call("GET", QStringLiteral("rest/v1/sales_invoices?select=id"),
                                         user.accessToken);
        // Reading a table directly gives an empty list instead of an error, because the rows are
        // filtered out. One invoice and one settings row exist, so empty means hidden here.
        EXPECT_EQ(answer.body.trimmed(), "[]");
        const auto settings = backend.call(
            "GET", QStringLiteral("rest/v1/invoice_settings?select=payload"), user.accessToken);
        EXPECT_EQ(settings.body.trimmed(), "[]");
    }
    const json::value capabilities = test::waitFor(client->rpc(
        "invoice_tools_capabilities", json::object{{"company", base::toJsonString(company)}}));
    // The owner's answer, compared in full; it also shows that the refusals above were not caused
    // by a missing procedure.
    EXPECT_EQ(capabilities, json::value(json::object{{"orderBundles", true}}));
    // The settings stored before the loop are intact and readable for the owner.
    EXPECT_EQ(test::waitFor(loadInvoiceSettings(*registry)),
              (json::object{{"sellerName", "Korvina"}}));
}

TEST_F(InvoicesBackend, theKsefTestFunctionAnswersTheOwnersStatusQuery) {
    // 150 ids are more than the 100 the function accepts at once, so the client has to split them
    // and join the answers. No invoices exist under these ids; the expected state for them is
    // "not_sent".
    QStringList ids;
    for (int i = 0; i < 150; ++i) ids.append(base::generateUuidV4());
    // The token goes over https only.
    const QUrl https = backend.trustedHttpsUrl();
    client = test::signedInClient(backend, owner, network, clock, https);
    const auto statuses = test::waitFor(fetchKsefTestStatuses(*client, company, ids));
    // Checked before the single values, because value() returns an empty object for an id that is
    // missing.
    ASSERT_EQ(statuses.size(), 150);
    for (const QString& id : ids)
        EXPECT_EQ(statuses.value(id), (json::object{{"state", "not_sent"}}));

    // The stranger gets a sentence and not a code: the client turns the function's refusal into a
    // message for the user.
    const test::TestUser stranger = backend.createUser();
    auto theirs = test::signedInClient(backend, stranger, network, clock, https);
    EXPECT_EQ(codeOf([&] { (void)test::waitFor(fetchKsefTestStatuses(*theirs, company, ids)); }),
              QStringLiteral("Nie pobrano statusów KSeF TEST."));
    // The function takes at most one batch.
    json::array many;
    // One more than the limit. The request below is made by hand, as the client would split such a
    // list.
    for (int i = 0; i < 101; ++i) many.emplace_back(base::toJsonString(ids.at(i)));
    const auto tooMany = backend.call(
        "POST", QStringLiteral("functions/v1/ksef-test/companies/%1/statuses").arg(company),
        owner.accessToken, base::serializeJson(json::object{{"invoiceIds", many}}),
        {{"Content-Type", "application/json"}});
    // The whole request is refused; it is not cut down to the first hundred.
    EXPECT_EQ(tooMany.status, 400);
}

// Two versions grow from the same saved draft. The test follows the local edit through four
// stages: pending without a connection, refused on replay, replaced by the server's version, and
// kept in a file of its own.
TEST_F(InvoicesBackend, aDraftEditedHereWhileAnotherDeviceSavedItIsKeptAsAConflictCopy) {
    const InvoiceDocument saved = test::waitFor(saveInvoiceDocument(*registry, draft()));
    // Another device saves a newer version.
    auto other =
        registryFor(test::signedInClient(backend, owner, network, clock), QStringLiteral("b"));
    // Both edits start from revision 1. This one reaches the backend first, so the other carries
    // an outdated revision when it is sent.
    InvoiceDocument theirs = saved;
    theirs.notes = QStringLiteral("z innego urządzenia");
    (void)test::waitFor(saveInvoiceDocument(*other, theirs));

    // Here the connection is gone while the draft is edited: it stays pending.
    auto offline =
        registryFor(test::signedInClient(backend, owner, network, clock, test::closedAddress()),
                    QStringLiteral("a"));
    InvoiceDocument mine = saved;
    mine.notes = QStringLiteral("moja poprawka");
    const InvoiceDocument pending = test::waitFor(saveInvoiceDocument(*offline, mine));
    // Saving a draft without a connection counts as a success: nothing is thrown, and the flag and
    // the notice tell the user that it still has to be sent.
    EXPECT_TRUE(pending.pendingSync);
    EXPECT_TRUE(offline->offline);
    EXPECT_EQ(offline->notice,
              QStringLiteral("Szkic zapisany lokalnie. Wyślij go po odzyskaniu połączenia."));
    // Issuing needs the backend: it fails and leaves the pending copy.
    EXPECT_THROW((void)test::waitFor(saveInvoiceDocument(*offline, mine, true)),
                 backend::BackendError);
    // Asked through the online registry on purpose: it shares folder "a", so it sees the journal
    // the offline one left and will replay it.
    ASSERT_TRUE(QFileInfo::exists(pendingActionFile(*registry)));

    // Back online, the journaled save goes first and is refused (its revision is old): the
    // local documents stay as they are for now, and the journal is gone.
    const QList<InvoiceDocument> first = test::waitFor(syncInvoiceRegistry(*registry));
    // The local edit is still shown after the refusal, so the user's text is not lost between the
    // two syncs.
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].notes, QStringLiteral("moja poprawka"));
    EXPECT_EQ(registry->notice,
              QStringLiteral("Szkic zmieniono na innym urządzeniu. Odśwież dokument."));
    EXPECT_FALSE(QFileInfo::exists(pendingActionFile(*registry)));

    // The next sync merges: the server's version wins and the edit is kept beside the registry.
    const QList<InvoiceDocument> synced = test::waitFor(syncInvoiceRegistry(*registry));
    ASSERT_EQ(synced.size(), 1);
    EXPECT_EQ(synced[0].notes, QStringLiteral("z innego urządzenia"));
    EXPECT_EQ(registry->notice,
              QStringLiteral("Szkic zmieniono na innym urządzeniu. Wczytano wersję serwera; kopię "
                             "Twoich zmian zachowano lokalnie."));
    const QList<QByteArray> lines =
        readAll(registry->file + QStringLiteral(".conflicts")).split('\n');
    // The file holds one JSON document per line, each ended by a line break. One conflict
    // therefore splits into two parts, the second empty; a missing file would give just one.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(invoiceDocumentFromJson(base::parseJson(lines[0]).as_object()).notes,
              QStringLiteral("moja poprawka"));
    // The merged result was also written to disk, so a restart shows the same documents and not
    // the old edit.
    EXPECT_EQ(loadInvoiceRegistryDocuments(*registry), synced);
}

// Folder "c" was never used, so there are no local documents. An empty list and a notice are
// expected, not an exception, since working offline is a normal state.
TEST_F(InvoicesBackend, withoutAConnectionTheSyncGivesTheLocalDocuments) {
    auto offline =
        registryFor(test::signedInClient(backend, owner, network, clock, test::closedAddress()),
                    QStringLiteral("c"));
    EXPECT_TRUE(test::waitFor(syncInvoiceRegistry(*offline)).isEmpty());
    EXPECT_TRUE(offline->offline);
    EXPECT_EQ(offline->notice,
              QStringLiteral("Brak połączenia. Szkice pozostają zapisane lokalnie. Odśwież dane po "
                             "połączeniu z internetem, aby sprawdzić wynik operacji."));
}

// The dialog keeps one operation id for its whole life. That lets a user press save again after a
// failure, even if the journal has already delivered the payment in the meantime.
TEST_F(InvoicesBackend, aPaymentSavedOfflineIsReplayedOnceAndPaysItsOrderOnce) {
    const QString order = base::generateUuidV4();
    sql(QStringLiteral("insert into orders (id, company_id, order_number, revenue_gross) "
                       "values ($1::uuid, $2::uuid, 'ZL/2026/2', 123)"),
        {order, company});
    InvoiceDocument d = draft();
    d.orderId = order;
    const InvoiceDocument issuedDoc = issue(d);

    // The operation id is made here, once, and not on each save. A new id on the second save would
    // book the payment twice.
    PaymentDialogModel model(issuedDoc, {issuedDoc}, false, QDate(2026, 3, 10),
                             newOperationId(clock.now()));
    // Typed with a decimal comma; the journal below has to hold it as 4050 hundredths.
    model.amountText = QStringLiteral("40,50");
    int companySyncs = 0;
    // Stands in for the sync of the company's other data and counts its calls: none after a failed
    // save, one after a successful one.
    const auto syncCompany = [&companySyncs]() -> QCoro::Task<void> {
        ++companySyncs;
        co_return;
    };

    // Without a connection the save fails, the dialog stays idle and the request is journaled.
    auto offline =
        registryFor(test::signedInClient(backend, owner, network, clock, test::closedAddress()),
                    QStringLiteral("a"));
    EXPECT_FALSE(test::waitFor(savePayment(model, *offline, syncCompany)));
    // The dialog must be usable again after a failure, with the reason shown, or the user could
    // not retry.
    EXPECT_FALSE(model.busy);
    EXPECT_FALSE(model.error.isEmpty());
    EXPECT_EQ(companySyncs, 0);
    ASSERT_TRUE(QFileInfo::exists(pendingActionFile(*registry)));
    const json::object journaled =
        base::parseJson(readAll(pendingActionFile(*registry))).as_object();
    // The journal carries the dialog's own operation id, which is what ties the replay to the
    // later second save.
    EXPECT_EQ(journaled.at("operation").as_string(), base::toJsonString(model.operationId()));
    EXPECT_EQ(journaled.at("data").as_object().at("amount").as_int64(), 4050);
    EXPECT_EQ(journaled.at("data").as_object().at("date").as_string(), "2026-03-10");

    // Back online the next sync replays it; saving again sends the same operation, which the
    // backend answers without applying it twice.
    const QList<InvoiceDocument> synced = test::waitFor(syncInvoiceRegistry(*registry));
    ASSERT_EQ(synced.size(), 1);
    ASSERT_EQ(synced[0].payments.size(), 1u);
    // Reports success although the payment is already there, so the user sees a finished save and
    // not an error about a duplicate.
    EXPECT_TRUE(test::waitFor(savePayment(model, *registry, syncCompany)));
    EXPECT_EQ(companySyncs, 1);
    const QList<InvoiceDocument> stored = loadInvoiceRegistryDocuments(*registry);
    ASSERT_EQ(stored.size(), 1);
    ASSERT_EQ(stored[0].payments.size(), 1u);
    const json::object& entry = stored[0].payments[0].as_object();
    EXPECT_EQ(entry.at("id").as_string(), base::toJsonString(model.operationId()));
    EXPECT_EQ(entry.at("amount").as_int64(), 4050);
    // 40.50 and not 81.00: neither the replay nor the second save raised the order's paid amount
    // again.
    EXPECT_EQ(sql(QStringLiteral("select round(amount_paid, 2)::text || ' ' || payment_status "
                                 "from orders where id = $1::uuid"),
                  {order}),
              QStringLiteral("40.50 partial"));
}

// Money already paid on a proforma is carried over to the advance invoice, up to the advance's
// amount, and keeps a reference to the payment it came from.
TEST_F(InvoicesBackend, anAdvanceIssuedFromItsDialogTakesTheProformaPayment) {
    const InvoiceDocument proforma = issue(draft(QStringLiteral("proforma")));
    (void)test::waitFor(recordInvoicePayment(*registry, proforma.id, 10000, QDate(2026, 3, 2),
                                             QStringLiteral("zaliczka"), QStringLiteral("op-pf")));
    // Read from the local registry without a sync, so recording the payment must also have updated
    // the local document.
    const QList<InvoiceDocument> documents = loadInvoiceRegistryDocuments(*registry);
    ASSERT_EQ(documents.size(), 1);
    ASSERT_EQ(documents[0].payments.size(), 1u);

    // The id of the advance is given to the model up front, which lets the test find the issued
    // document by it.
    AdvanceDialogModel model(documents[0], documents, base::generateUuidV4());
    ASSERT_EQ(model.opening(), AdvanceDialogModel::Opening::Open);
    // The mode has to be set first, so that the 50 typed next means percent and not an amount of
    // 50.00.
    model.setPercentMode(true);
    model.editAmount(QStringLiteral("50"));
    model.confirmed = true;
    const bool issued = test::waitFor(issueAdvance(model, *registry));
    ASSERT_TRUE(issued) << model.error.toStdString();
    const QList<InvoiceDocument> after = loadInvoiceRegistryDocuments(*registry);
    const auto advance = std::find_if(after.begin(), after.end(), [&](const InvoiceDocument& x) {
        return x.id == model.advanceId();
    });
    ASSERT_NE(advance, after.end());
    EXPECT_EQ(advance->state, QStringLiteral("issued"));
    EXPECT_TRUE(advance->number.startsWith(QStringLiteral("ZAL/")));
    ASSERT_EQ(advance->payments.size(), 1u);
    // Points back to the proforma payment, so the same money can be traced and is not taken for a
    // new transfer.
    EXPECT_EQ(advance->payments[0].as_object().at("sourcePaymentId").as_string(), "op-pf");
    // Half of the proforma's 12300 is 6150. The payment of 10000 covers that, and the advance
    // takes no more than its own total.
    EXPECT_EQ(advance->payments[0].as_object().at("amount").as_int64(), 6150);
}

// A bank transfer is recognised by an operation id made from the company and the bank's own
// transaction id. Importing the same statement again, on this or another computer, therefore leads
// to the same operation.
TEST_F(InvoicesBackend, theSameBankStatementImportedTwiceBooksEachTransferOnce) {
    InvoiceDocument d = draft();
    d.issueDate = d.saleDate = d.dueDate = QStringLiteral("2026-03-02");
    const InvoiceDocument invoice = issue(d);
    ASSERT_FALSE(invoice.number.isEmpty());
    // The text gathers what a bank file may contain: a byte order mark, Windows line ends, a
    // decimal comma, and a quoted title with the separator inside. The invoice number is in lower
    // case, so the match must not depend on case.
    const QString statement =
        QStringLiteral("\uFEFFid;data;kwota;tytul\r\nop-77;2026-03-05;40,00;\"Zapłata za ") +
        invoice.number.toLower() + QStringLiteral("; dziękujemy\"\r\n");
    const QList<BankTransfer> transfers = parseBankCsv(decodeBankCsv(statement.toUtf8()));
    // The header row is not a transfer, and the semicolon inside the quotes has not split the
    // title.
    ASSERT_EQ(transfers.size(), 1);

    // A review shares ownership of the registry, hence a shared pointer here instead of the
    // fixture's unique one. The files are the same.
    const std::shared_ptr<InvoiceRegistry> shared = registryFor(client, QStringLiteral("a"));
    QList<InvoiceDocument> documents = test::waitFor(syncInvoiceRegistry(*shared));
    QStringList messages;
    // Builds a new review over the current documents, as if the file had been opened again. The
    // hooks refer to documents and messages in this test, so both have to outlive the reviews.
    const auto review = [&] {
        BankImportReview::Hooks hooks;
        hooks.documents = [&documents] { return documents; };
        hooks.today = [] { return QDate(2026, 3, 20); };
        hooks.reload = [&documents, shared]() -> QCoro::Task<void> {
            documents = co_await syncInvoiceRegistry(*shared);
        };
        hooks.showMessage = [&messages](const QString& m) { messages.append(m); };
        return std::make_unique<BankImportReview>(shared, transfers, hooks);
    };

    auto first = review();
    ASSERT_EQ(first->rows().first().status, QStringLiteral("Propozycja: ") + invoice.number);
    // Saving also runs the reload hook, which replaces documents; the changed status below comes
    // from the payment found there.
    test::waitFor(first->save(transfers.first()));
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(first->rows().first().status, QStringLiteral("Wpłata już zapisana — pomijamy"));

    // The same file again, as on another computer: the row is skipped, and a forced second
    // save of the same operation changes nothing.
    auto second = review();
    EXPECT_EQ(second->rows().first().status, QStringLiteral("Wpłata już zapisana — pomijamy"));
    // Goes past the review, which would skip the row, and sends the same operation again. The
    // backend is the last guard against booking it twice.
    test::waitFor(recordInvoicePayment(*shared, invoice.id, 4000, QDate(2026, 3, 5),
                                       bankTransferNote(transfers.first()),
                                       bankTransferOperationId(company, QStringLiteral("op-77"))));
    EXPECT_EQ(sql(QStringLiteral("select count(*) from invoice_events where invoice_id = $1::uuid "
                                 "and event = 'payment'"),
                  {invoice.id}),
              QStringLiteral("1"));
    documents = test::waitFor(syncInvoiceRegistry(*shared));
    const auto paid = std::find_if(documents.cbegin(), documents.cend(),
                                   [&](const InvoiceDocument& x) { return x.id == invoice.id; });
    ASSERT_NE(paid, documents.cend());
    // The payment count and the note confirm that the first booking was kept as it was, with the
    // bank's id and the full title.
    ASSERT_EQ(paid->payments.size(), 1u);
    EXPECT_EQ(paid->payments[0].as_object().at("amount").as_int64(), 4000);
    EXPECT_EQ(paid->payments[0].as_object().at("note").as_string(),
              "Import bankowy op-77: Zapłata za " + invoice.number.toLower().toStdString() +
                  "; dziękujemy");

    // A save the backend refuses takes the row back and is told; nothing is booked.
    const InvoiceDocument other = issue(draft());
    // The order of steps matters: the invoice is first loaded into documents and then deleted from
    // the database, so the review still offers it while the backend no longer knows it.
    documents = test::waitFor(syncInvoiceRegistry(*shared));
    sql(QStringLiteral("delete from sales_invoices where id = $1::uuid"), {other.id});
    const BankTransfer refused{QStringLiteral("op-78"), QStringLiteral("2026-03-05"),
                               QStringLiteral("FV ") + other.number, 1000};
    BankImportReview::Hooks hooks;
    hooks.documents = [&documents] { return documents; };
    hooks.today = [] { return QDate(2026, 3, 20); };
    // Does nothing, so documents keeps the deleted invoice and the row can be matched again after
    // the failed save.
    hooks.reload = []() -> QCoro::Task<void> { co_return; };
    hooks.showMessage = [&messages](const QString& m) { messages.append(m); };
    BankImportReview third(shared, {refused}, hooks);
    ASSERT_TRUE(third.rows().first().match);
    test::waitFor(third.save(refused));
    // The earlier saves showed no message, so this one belongs to the refused transfer.
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(third.savedIds().isEmpty());
    EXPECT_TRUE(third.rows().first().match);  // offered again
}

// A copy may be restored over a register that still has some of its documents. What is there
// already has to be left alone, so restoring twice must add nothing.
TEST_F(InvoicesBackend, aRegisterCopyRestoresWhatTheSharedRegisterLacksAndOnlyOnce) {
    const InvoiceDocument issuedDoc = issue(draft());
    const InvoiceDocument savedDraft =
        test::waitFor(saveInvoiceDocument(*registry, draft(), false));
    const QList<InvoiceDocument> local = test::waitFor(syncInvoiceRegistry(*registry));
    // Taken while the backend still has both documents, so the copy holds an issued one with its
    // number and a draft without one.
    const QByteArray copy = invoiceBackupBytes(company, local);
    const json::object parsed = base::parseJson(copy).as_object();
    // Three keys are expected, with the version in first place; the copy keeps the order in which
    // they were written.
    ASSERT_EQ(parsed.size(), 3u);
    EXPECT_EQ(parsed.begin()->key(), "version");
    EXPECT_EQ(parsed.at("invoices").as_array().size(), 2u);

    // Refused before any request: another version, another company.
    json::object other = parsed;
    other["version"] = 2;
    // Returns the sentence of the refusal, or an empty string if the restore passed. Errors from
    // the backend are not turned into a result here unless they are an AppError.
    const auto restoreFails = [&](const json::object& backup) {
        try {
            test::waitFor(restoreInvoicesFromBackup(
                *registry, QString::fromStdString(json::serialize(backup))));
        } catch (const AppError& e) {
            return e.userMessage();
        }
        return QString();
    };
    EXPECT_EQ(restoreFails(other), "Kopia należy do innej lakierni lub ma inny format.");
    other = parsed;
    other["companyId"] = base::toJsonString(base::generateUuidV4());
    EXPECT_EQ(restoreFails(other), "Kopia należy do innej lakierni lub ma inny format.");

    sql(QStringLiteral("delete from sales_invoices where company_id = $1::uuid"), {company});
    test::waitFor(restoreInvoicesFromBackup(*registry, QString::fromUtf8(copy)));
    // Sorted by state, so "draft" comes before "issued". The issued document has to return with
    // its old number, not with a new one.
    EXPECT_EQ(sql(QStringLiteral("select string_agg(state || ':' || coalesce(number, '-'), ',' "
                                 "order by state) from sales_invoices where company_id = $1::uuid"),
                  {company}),
              QStringLiteral("draft:-,issued:") + issuedDoc.number);
    const QString imports = QStringLiteral(
        "select count(*) from invoice_events where company_id = $1::uuid and event = 'import'");
    // Two documents came back but only one import event was written: the issued document is
    // imported, the draft goes another way.
    EXPECT_EQ(sql(imports, {company}), QStringLiteral("1"));
    // Everything is there now: the same copy sends nothing.
    test::waitFor(restoreInvoicesFromBackup(*registry, QString::fromUtf8(copy)));
    EXPECT_EQ(sql(imports, {company}), QStringLiteral("1"));
    EXPECT_EQ(sql(QStringLiteral("select count(*) from sales_invoices where id = $1::uuid"),
                  {savedDraft.id}),
              QStringLiteral("1"));

    // A document of another company inside the copy stops the restore.
    json::object foreign = parsed;
    json::array invoices = foreign.at("invoices").as_array();
    // The id is changed along with the company. Under its old id the document would already be in
    // the register and might be skipped before its company was looked at.
    invoices[0].as_object()["companyId"] = base::toJsonString(base::generateUuidV4());
    invoices[0].as_object()["id"] = base::toJsonString(base::generateUuidV4());
    foreign["invoices"] = invoices;
    EXPECT_EQ(restoreFails(foreign), "Niezgodna lakiernia w kopii.");

    // Local documents the shared register lacks are moved there.
    sql(QStringLiteral("delete from sales_invoices where id = $1::uuid"), {issuedDoc.id});
    // Works from the local documents, so there must be no sync between the delete above and this
    // call. The issued invoice is missing on the backend and is sent again, raising the import
    // events from 1 to 2.
    test::waitFor(moveLocalInvoicesToSharedRegistry(*registry));
    EXPECT_EQ(sql(imports, {company}), QStringLiteral("2"));
    // Two rows, as before the delete: the draft that was still there has not been doubled.
    EXPECT_EQ(sql(QStringLiteral("select count(*) from sales_invoices where company_id = $1::uuid"),
                  {company}),
              QStringLiteral("2"));
}

}  // namespace
}  // namespace korvina::invoices
