// The local registry file, its transactions and the journal of invoice actions, against a
// scripted HTTP server standing in for the backend's procedures.
#include "app/invoices/invoice_registry.h"
#include "app/invoices/invoice_actions.h"

#include "app/base/json.h"
#include "app/core/backend/backend_client.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/platform/diagnostic_log.h"
#include "tests/invoices/invoice_test_support.h"
#include "tests/support/test_http_server.h"
#include "tests/support/wait.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

using core::backend::test::CannedResponse;
using core::backend::test::TestHttpServer;

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

InvoiceDocument draft(const QString& id, std::int64_t revision = 0) {
    InvoiceDocument d = issuedInvoice({netLine(1000, 10000, QStringLiteral("23"))});
    d.id = id;
    d.companyId = QStringLiteral("company-1");
    d.number.clear();
    d.state = QStringLiteral("draft");
    d.revision = revision;
    return d;
}

InvoiceDocument issued(const QString& id, std::int64_t revision) {
    InvoiceDocument d = draft(id, revision);
    d.state = QStringLiteral("issued");
    d.number = QStringLiteral("FV/0001/2026");
    return d;
}

QStringList logged;
void captureLog(const QString& line) {
    logged.append(line);
}

class InvoiceRegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        core::backend::BackendConfig config;
        config.baseUrl = server.baseUrl();
        config.apiKey = QStringLiteral("anon-key");
        config.requestTimeout = std::chrono::seconds(5);
        client = std::make_shared<core::backend::BackendClient>(config, network, clock);
        registry = std::make_unique<InvoiceRegistry>(
            invoiceRegistryPath(dir.path(), QStringLiteral("company-1")),
            QStringLiteral("company-1"), client, clock);
    }

    QList<InvoiceDocument> stored() const { return loadInvoiceRegistryDocuments(*registry); }
    QString file(const char* suffix = "") const { return registry->file + QLatin1String(suffix); }
    json::object journal() const {
        return base::parseJson(readAll(pendingActionFile(*registry))).as_object();
    }

    QTemporaryDir dir;
    TestHttpServer server;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC)};
    QNetworkAccessManager network;
    std::shared_ptr<core::backend::BackendClient> client;
    std::unique_ptr<InvoiceRegistry> registry;
};

TEST_F(InvoiceRegistryTest, namesTheFileAfterTheCompanyWithUnsafeCharactersReplaced) {
    EXPECT_EQ(invoiceRegistryPath(QStringLiteral("/data"), QStringLiteral("a/b c.ź-_9")),
              QStringLiteral("/data/invoices/a_b_c__-_9.json"));
}

TEST_F(InvoiceRegistryTest, aMissingFileIsAnEmptyRegistryAndCreatesNothing) {
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(registry->file).absolutePath()));
}

TEST_F(InvoiceRegistryTest, anotherCompanysFileIsRefused) {
    QDir().mkpath(QFileInfo(file()).absolutePath());
    writeAll(file(), encodeInvoiceRegistry(QStringLiteral("company-2"), {}));
    try {
        (void)stored();
        FAIL() << "no refusal";
    } catch (const AppError& e) {
        EXPECT_EQ(e.userMessage(), QStringLiteral("Niezgodna lakiernia w rejestrze faktur."));
    }
}

TEST_F(InvoiceRegistryTest, upsertKeepsTheNewerRevisionAndAppendsUnknownDocuments) {
    test::waitFor(upsertInvoiceIfNewer(*registry, draft(QStringLiteral("a"), 5)));
    InvoiceDocument older = draft(QStringLiteral("a"), 3);
    older.notes = QStringLiteral("starsza");
    test::waitFor(upsertInvoiceIfNewer(*registry, older));
    EXPECT_EQ(stored().front().revision, 5);

    InvoiceDocument same = draft(QStringLiteral("a"), 5);
    same.notes = QStringLiteral("ta sama");
    test::waitFor(upsertInvoiceIfNewer(*registry, same));
    test::waitFor(upsertInvoiceIfNewer(*registry, draft(QStringLiteral("b"), 1)));
    const auto docs = stored();
    ASSERT_EQ(docs.size(), 2);
    EXPECT_EQ(docs[0].notes, QStringLiteral("ta sama"));
    EXPECT_EQ(docs[1].id, QStringLiteral("b"));

    // The file keeps the version, the company and the documents, in that order.
    const json::object root = base::parseJson(readAll(file())).as_object();
    ASSERT_EQ(root.size(), 3u);
    EXPECT_EQ(root.begin()->key(), "version");
    EXPECT_EQ(root.at("version").as_int64(), 1);
    EXPECT_EQ(std::next(root.begin())->key(), "companyId");
}

TEST_F(InvoiceRegistryTest, aDraftIsRefusedOverANewerRevisionFirstAndOverAnIssuedDocument) {
    struct Case {
        InvoiceDocument storedDocument;
        const char* message;
    };
    const Case cases[] = {
        {issued(QStringLiteral("a"), 4), "Szkic zmieniono na innym urządzeniu. Odśwież dokument."},
        {draft(QStringLiteral("a"), 4), "Szkic zmieniono na innym urządzeniu. Odśwież dokument."},
        {issued(QStringLiteral("a"), 2), "Wystawiony dokument jest zablokowany. Użyj korekty."},
    };
    for (const auto& c : cases) {
        test::waitFor(replaceInvoiceRegistryDocuments(*registry, {c.storedDocument}));
        const QByteArray before = readAll(file());
        try {
            (void)test::waitFor(saveInvoiceDraftLocally(*registry, draft(QStringLiteral("a"), 2)));
            ADD_FAILURE() << "no refusal for " << c.message;
        } catch (const AppError& e) {
            EXPECT_EQ(e.userMessage(), QString::fromUtf8(c.message));
        }
        EXPECT_EQ(readAll(file()), before);
    }
    try {
        InvoiceDocument foreign = draft(QStringLiteral("x"));
        foreign.companyId = QStringLiteral("company-2");
        (void)test::waitFor(saveInvoiceDraftLocally(*registry, foreign));
        ADD_FAILURE() << "another company's draft stored";
    } catch (const AppError& e) {
        EXPECT_EQ(e.userMessage(), QStringLiteral("Niezgodna lakiernia."));
    }
}

TEST_F(InvoiceRegistryTest, aWriteKeepsThePreviousFileAsBakAndAFailedChangeTouchesNothing) {
    test::waitFor(upsertInvoiceIfNewer(*registry, draft(QStringLiteral("a"), 1)));
    const QByteArray first = readAll(file());
    test::waitFor(upsertInvoiceIfNewer(*registry, draft(QStringLiteral("b"), 1)));
    const QByteArray second = readAll(file());
    EXPECT_EQ(readAll(file(".bak")), first);

    EXPECT_THROW(test::waitFor(runRegistryTransaction(*registry,
                                                      [](QList<InvoiceDocument>& docs) {
                                                          docs.clear();
                                                          throw AppError(QStringLiteral("nie"));
                                                      })),
                 AppError);
    EXPECT_EQ(readAll(file()), second);
    EXPECT_EQ(readAll(file(".bak")), first);
    // A failure does not block the next transaction.
    test::waitFor(upsertInvoiceIfNewer(*registry, draft(QStringLiteral("c"), 1)));
    EXPECT_EQ(stored().size(), 3);
}

TEST_F(InvoiceRegistryTest, transactionsStartedTogetherRunInTurnAndSeeEachOther) {
    std::vector<QCoro::Task<void>> tasks;
    for (int i = 0; i < 8; ++i)
        tasks.push_back(upsertInvoiceIfNewer(*registry, draft(QStringLiteral("d%1").arg(i), 1)));
    for (auto& t : tasks) test::waitFor(std::move(t));
    const auto docs = stored();
    ASSERT_EQ(docs.size(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(docs[i].id, QStringLiteral("d%1").arg(i));
}

TEST_F(InvoiceRegistryTest, settingsStorageChecksTheNumberingKeysOnly) {
    struct Case {
        json::object settings;
        const char* message;  // none: stored
    };
    const Case cases[] = {
        {json::object{{"sellerName", "X"}}, nullptr},
        {json::object{
             {"numberingMode", "monthly"}, {"numberStartFV", 12}, {"numberStartPF", " 7 "}},
         nullptr},
        {json::object{{"numberingMode", "weekly"}}, "Wybierz numerację roczną lub miesięczną."},
        {json::object{{"numberStartKOR", "0"}}, "Numer początkowy musi wynosić od 1 do 999999999."},
        {json::object{{"numberStartKOR", "abc"}},
         "Numer początkowy musi wynosić od 1 do 999999999."},
        {json::object{{"numberStartROZ", 1000000000}},
         "Numer początkowy musi wynosić od 1 do 999999999."},
        {json::object{{"numberStartZAL", 2.5}}, "Numer początkowy musi wynosić od 1 do 999999999."},
    };
    for (const auto& c : cases) {
        const json::object before = readLocalInvoiceSettings(*registry);
        try {
            test::waitFor(storeInvoiceSettingsLocally(*registry, c.settings));
            EXPECT_EQ(c.message, nullptr) << base::serializeJson(c.settings).constData();
            EXPECT_EQ(readLocalInvoiceSettings(*registry), c.settings);
        } catch (const AppError& e) {
            EXPECT_EQ(e.userMessage(), QString::fromUtf8(c.message ? c.message : ""));
            EXPECT_EQ(readLocalInvoiceSettings(*registry), before);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(file(".settings.tmp")));
}

// The journal --------------------------------------------------------------------------------

TEST_F(InvoiceRegistryTest, theJournalHoldsTheRequestSentAndGoesOnSuccess) {
    server.enqueue(CannedResponse::json(200, R"({"id":"a","revision":1})"));
    const json::object answer = test::waitFor(
        runInvoiceAction(*registry, QStringLiteral("payment"),
                         json::object{{"id", "a"}, {"amount", 100}}, QStringLiteral("op-1")));
    EXPECT_EQ(answer.at("revision").as_int64(), 1);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests()[0].path.endsWith("/rest/v1/rpc/invoice_action"));
    EXPECT_EQ(base::parseJson(server.requests()[0].body),
              json::value(json::object{{"company", "company-1"},
                                       {"operation", "op-1"},
                                       {"action", "payment"},
                                       {"data", json::object{{"id", "a"}, {"amount", 100}}}}));
    EXPECT_FALSE(QFileInfo::exists(pendingActionFile(*registry)));
    EXPECT_FALSE(QFileInfo::exists(pendingActionFile(*registry) + QStringLiteral(".tmp")));
}

TEST_F(InvoiceRegistryTest, aLostAnswerKeepsTheJournalAndTheNextActionResendsItFirst) {
    CannedResponse cut;
    cut.mode = CannedResponse::Mode::CloseMidReply;
    server.enqueue(cut);
    registry->offline = true;
    EXPECT_ANY_THROW(
        test::waitFor(runInvoiceAction(*registry, QStringLiteral("payment"),
                                       json::object{{"id", "a"}}, QStringLiteral("op-pay"))));
    ASSERT_TRUE(QFileInfo::exists(pendingActionFile(*registry)));
    EXPECT_EQ(journal().at("operation").as_string(), "op-pay");
    EXPECT_EQ(base::parseJson(server.requests()[0].body), json::value(journal()));

    // The next action of any kind sends the payment again, then stops with the recovery
    // message without sending itself.
    server.enqueue(CannedResponse::json(200, R"({"id":"a"})"));
    try {
        (void)test::waitFor(runInvoiceAction(*registry, QStringLiteral("save"), json::object{}));
        FAIL() << "the new action ran";
    } catch (const AppError& e) {
        EXPECT_EQ(
            e.userMessage(),
            QStringLiteral("Odzyskano poprzedni zapis. Odśwież dokument przed kolejną zmianą."));
    }
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(base::parseJson(server.requests()[1].body),
              base::parseJson(server.requests()[0].body));
    EXPECT_TRUE(registry->replayedIds.contains(QStringLiteral("a")));
    EXPECT_FALSE(registry->replayedDocuments.contains(QStringLiteral("a")));
    EXPECT_FALSE(QFileInfo::exists(pendingActionFile(*registry)));

    // Repeated, it runs.
    server.enqueue(CannedResponse::json(200, R"({"id":"b"})"));
    (void)test::waitFor(runInvoiceAction(*registry, QStringLiteral("save"), json::object{}));
    EXPECT_EQ(server.requests().size(), 3);
    EXPECT_FALSE(registry->offline);
}

TEST_F(InvoiceRegistryTest, aRefusalRemovesTheJournalButAGatewayAnswerKeepsIt) {
    struct Case {
        int status;
        const char* body;
        bool journalKept;
    };
    const Case cases[] = {
        {400, R"({"code":"P0001","message":"Nie wolno."})", false},
        {403, R"({"code":"42501","message":"no"})", false},
        {401, R"({"code":"PGRST303","message":"JWT expired"})", true},
        {502, "<html>bad gateway</html>", true},
    };
    for (const auto& c : cases) {
        QFile::remove(pendingActionFile(*registry));
        server.enqueue(CannedResponse::json(c.status, c.body));
        EXPECT_ANY_THROW(
            test::waitFor(runInvoiceAction(*registry, QStringLiteral("payment"), json::object{})));
        EXPECT_EQ(QFileInfo::exists(pendingActionFile(*registry)), c.journalKept) << c.body;
    }
}

TEST_F(InvoiceRegistryTest, anUnreadableJournalIsMovedAsideAndDoesNotBlockTheAction) {
    QDir().mkpath(QFileInfo(file()).absolutePath());
    writeAll(pendingActionFile(*registry), R"({"company":"company-1","oper)");
    logged.clear();
    const DiagnosticSink previous = setDiagnosticSink(&captureLog);
    server.enqueue(CannedResponse::json(200, R"({"id":"a"})"));
    (void)test::waitFor(runInvoiceAction(*registry, QStringLiteral("save"), json::object{}));
    setDiagnosticSink(previous);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(readAll(unreadableActionFile(*registry)), R"({"company":"company-1","oper)");
    EXPECT_FALSE(QFileInfo::exists(pendingActionFile(*registry)));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.front().startsWith(QStringLiteral("Invoice journal unreadable")));
}

TEST_F(InvoiceRegistryTest, anAmendmentGoesToItsOwnProcedureWithoutTheActionKey) {
    server.enqueue(CannedResponse::json(200, R"({"id":"a"})"));
    (void)test::waitFor(runInvoiceAction(*registry, QStringLiteral("amend_before_ksef"),
                                         json::object{{"id", "a"}}, QStringLiteral("op-9")));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests()[0].path.endsWith("/rest/v1/rpc/invoice_amend_before_ksef"));
    EXPECT_EQ(
        base::parseJson(server.requests()[0].body),
        json::value(json::object{
            {"company", "company-1"}, {"operation", "op-9"}, {"data", json::object{{"id", "a"}}}}));
}

TEST_F(InvoiceRegistryTest, actionsStartedTogetherRunOneAfterTheOther) {
    server.enqueue(CannedResponse::json(200, R"({"id":"1"})"));
    server.enqueue(CannedResponse::json(200, R"({"id":"2"})"));
    QCoro::Task<json::object> first =
        runInvoiceAction(*registry, QStringLiteral("save"), json::object{}, QStringLiteral("op-a"));
    QCoro::Task<json::object> second =
        runInvoiceAction(*registry, QStringLiteral("save"), json::object{}, QStringLiteral("op-b"));
    EXPECT_EQ(test::waitFor(std::move(first)).at("id").as_string(), "1");
    EXPECT_EQ(test::waitFor(std::move(second)).at("id").as_string(), "2");
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(base::parseJson(server.requests()[1].body).as_object().at("operation").as_string(),
              "op-b");
}

TEST_F(InvoiceRegistryTest, operationIdsAreMicrosecondsAndARandomNumber) {
    const QString id = newOperationId(QDateTime::fromMSecsSinceEpoch(1767225600123, Qt::UTC));
    const QStringList parts = id.split(QLatin1Char('-'));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0], QStringLiteral("1767225600123000"));
    bool ok = false;
    (void)parts[1].toULongLong(&ok);
    EXPECT_TRUE(ok);
}

}  // namespace
}  // namespace korvina::invoices
