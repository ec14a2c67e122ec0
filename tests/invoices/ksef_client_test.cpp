// The KSeF TEST client's addresses and its reading of answers.
#include "app/invoices/ksef_client.h"

#include "app/base/json.h"
#include "app/core/backend/backend_client.h"
#include "app/core/backend/backend_error.h"
#include "app/invoices/ksef_files.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "tests/support/backend_test_util.h"
#include "tests/support/test_http_server.h"
#include "tests/support/wait.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

namespace backend = core::backend;
using backend::test::CannedResponse;
using backend::test::TestHttpServer;
using namespace std::chrono_literals;

TEST(KsefClientAddresses, idsAndCursorsArePercentEncodedAndOneTrailingSlashIsDropped) {
    const QUrl service = ksefTestServiceAddress(QUrl(QStringLiteral("https://api.example.pl/")));
    EXPECT_EQ(service.toString(), QStringLiteral("https://api.example.pl/functions/v1/ksef-test"));
    EXPECT_TRUE(isKsefTestServiceAvailable(service));
    EXPECT_FALSE(isKsefTestServiceAvailable(QUrl(QStringLiteral("http://api.example.pl/f"))));
    EXPECT_FALSE(isKsefTestServiceAvailable(QUrl(QStringLiteral("not a url"))));

    const QUrl withSlash(service.toString() + QLatin1Char('/'));
    EXPECT_EQ(ksefCompanyRoot(withSlash, QStringLiteral("c-1")),
              ksefCompanyRoot(service, QStringLiteral("c-1")));
    EXPECT_EQ(ksefCompanyRoot(service, QStringLiteral("a b/c?d")).toEncoded(),
              "https://api.example.pl/functions/v1/ksef-test/companies/a%20b%2Fc%3Fd/");

    EXPECT_EQ(ksefDocumentPath(QStringLiteral("x/../y")), "invoices/x%2F..%2Fy");
    EXPECT_EQ(ksefUpoPath(QStringLiteral("a?b")), "invoices/a%3Fb/upo");
    EXPECT_EQ(ksefHistoryPath(std::nullopt, std::nullopt), "history");
    EXPECT_EQ(ksefHistoryPath(std::nullopt, QStringLiteral("t|1&x=2")),
              "history?before=t%7C1%26x%3D2");
    EXPECT_EQ(ksefHistoryPath(QStringLiteral("id#1"), QStringLiteral("c")),
              "history?invoiceId=id%231&before=c");
    EXPECT_EQ(ksefDemoDocumentId(QStringLiteral("demo-partial")),
              QStringLiteral("00000000-0000-4000-8000-000000000003"));
    EXPECT_EQ(ksefDemoDocumentId(QStringLiteral("other")),
              QStringLiteral("00000000-0000-4000-8000-000000000001"));
}

TEST(KsefClientAnswers, settingsAreReadStrictlyAndTextsInTheirCharacterSet) {
    const KsefTestSettings s = readKsefTestSettings(
        json::object{{"configured", "true"}, {"isDemo", true}, {"revision", 3.9}, {"nip", 5}});
    EXPECT_FALSE(s.configured);
    EXPECT_TRUE(s.isDemo);
    EXPECT_EQ(s.revision, 3);
    EXPECT_FALSE(s.nip.has_value());
    EXPECT_FALSE(readKsefTestSettings(json::object{}).revision.has_value());

    const auto answer = [](const QByteArray& type, const QByteArray& body) {
        core::backend::HttpResponse r;
        r.status = 200;
        if (!type.isEmpty()) r.headers.append({"Content-Type", type});
        r.body = body;
        return r;
    };
    EXPECT_EQ(ksefAnswerObject(answer("application/json", "{\"nip\":\"\xc5\x81\"}")).at("nip"),
              json::value("\xc5\x81"));
    // Without a character set, only JSON is read as UTF-8.
    EXPECT_EQ(ksefAnswerObject(answer("text/plain", "{\"nip\":\"\xa3\"}")).at("nip"),
              json::value("\xc2\xa3"));
    EXPECT_EQ(
        ksefAnswerObject(answer("text/plain; charset=ISO-8859-2", "{\"nip\":\"\xa3\"}")).at("nip"),
        json::value("\xc5\x81"));
    EXPECT_THROW((void)ksefAnswerObject(answer("application/json", "{\"a\":\"\xff\"}")),
                 base::JsonError);
    EXPECT_THROW((void)ksefAnswerObject(answer("application/json", "[]")), base::JsonError);
    EXPECT_THROW((void)ksefAnswerObject(answer("application/json", "")), base::JsonError);
}

TEST(KsefFiles, eachReceiptGoesIntoAFreshFolderOfItsOwnUnderItsCleanedName) {
    EXPECT_EQ(ksefUpoFileName(QStringLiteral("a/b.c_d-E9")),
              QStringLiteral("upo-test-a_b_c_d-E9.xml"));
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString name = ksefUpoFileName(QStringLiteral("x"));
    // A file planted under the name beforehand is neither used nor replaced.
    QFile planted(root.filePath(name));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write("obcy");
    planted.close();
    const QString first = writePrivateTempFile(root.path(), name, "<a/>");
    const QString second = writePrivateTempFile(root.path(), name, "<b/>");
    EXPECT_NE(QFileInfo(first).absolutePath(), QFileInfo(second).absolutePath());
    EXPECT_EQ(QFileInfo(first).fileName(), name);
    QFile a(first), b(second), p(planted.fileName());
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) &&
                p.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), "<a/>");
    EXPECT_EQ(b.readAll(), "<b/>");
    EXPECT_EQ(p.readAll(), "obcy");
    EXPECT_EQ(QFile::permissions(QFileInfo(first).absolutePath()) &
                  (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    EXPECT_FALSE(QFile::exists(first + QStringLiteral(".tmp")));
    EXPECT_THROW((void)writePrivateTempFile(root.filePath(QStringLiteral("brak")), name, "x"),
                 std::runtime_error);
}

struct KsefClientRequests : ::testing::Test {
    void signIn() {
        (void)test::waitFor(client.auth().recoverSession(backend::test::sessionAnswer(
            QStringLiteral("user-token"), QStringLiteral("r"), clock.now().toSecsSinceEpoch())));
    }
    QString failure(QCoro::Task<backend::HttpResponse> task) {
        try {
            (void)test::waitFor(std::move(task));
        } catch (const AppError& e) {
            return e.userMessage();
        }
        return {};
    }
    TestHttpServer server{true};
    QNetworkAccessManager network;
    ManualClock clock;
    backend::BackendClient client{backend::BackendConfig{server.baseUrl(), "anon-key", 5s}, network,
                                  clock};
    KsefTestClient ksef{client, ksefTestServiceAddress(server.baseUrl()), QStringLiteral("c-1"),
                        clock};
};

TEST_F(KsefClientRequests, statusesDecideTheOutcomeAndEveryRequestCarriesItsHeaders) {
    EXPECT_EQ(failure(ksef.request("GET", "settings")), QStringLiteral("Zaloguj się ponownie."));
    EXPECT_TRUE(server.requests().isEmpty());
    signIn();
    const QString other = QStringLiteral(
        "Nie potwierdzono operacji (%1). Sprawdź konfigurację i odśwież status przed kolejną "
        "próbą.");
    const struct {
        int status;
        QString message;
    } cases[] = {{200, {}},
                 {201, {}},
                 {204, {}},
                 {401, other.arg(401)},
                 {403, QStringLiteral("Dostęp tylko dla właściciela lakierni.")},
                 {500, other.arg(500)}};
    for (const auto& c : cases) {
        server.enqueue(CannedResponse::json(c.status, c.status == 204 ? "" : "{}"));
        EXPECT_EQ(failure(ksef.request("GET", "settings")), c.message) << c.status;
    }
    const auto& r = server.requests().first();
    EXPECT_EQ(r.path, "/functions/v1/ksef-test/companies/c-1/settings");
    EXPECT_EQ(r.header("Authorization"), "Bearer user-token");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    // An empty 204 fails only the caller's reading.
    server.enqueue(CannedResponse::json(204, ""));
    EXPECT_THROW((void)test::waitFor(ksef.readSettings()), base::JsonError);
}

TEST_F(KsefClientRequests, anAnswerThatNeverComesTimesOutAfterAMinute) {
    signIn();
    CannedResponse hang;
    hang.mode = CannedResponse::Mode::NeverAnswer;
    server.enqueue(hang);
    auto task = ksef.request("GET", "settings");
    ASSERT_TRUE(server.waitForRequests(1));
    clock.advance(59s);
    EXPECT_FALSE(task.isReady());
    clock.advance(1s);
    EXPECT_THROW((void)test::waitFor(std::move(task)), backend::BackendError);
}

}  // namespace
}  // namespace korvina::invoices
