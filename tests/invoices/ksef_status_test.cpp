// The KSeF TEST status query against a local server standing in for the backend function.
#include "app/invoices/ksef_status.h"

#include "app/base/json.h"
#include "app/core/backend/backend_client.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "tests/support/backend_test_util.h"
#include "tests/support/test_http_server.h"
#include "tests/support/wait.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

namespace backend = core::backend;
using backend::test::CannedResponse;
using backend::test::TestHttpServer;
using namespace std::chrono_literals;

struct KsefStatuses : ::testing::Test {
    void signIn() {
        (void)test::waitFor(client.auth().recoverSession(backend::test::sessionAnswer(
            QStringLiteral("user-token"), QStringLiteral("r"), clock.now().toSecsSinceEpoch())));
    }
    QHash<QString, json::object> fetch(const QStringList& ids,
                                       const QString& company = QStringLiteral("c-1")) {
        return test::waitFor(fetchKsefTestStatuses(client, company, ids));
    }
    QString failure(const QStringList& ids) {
        try {
            (void)fetch(ids);
        } catch (const AppError& e) {
            return e.userMessage();
        }
        return {};
    }
    static QStringList askedIds(const backend::test::RecordedRequest& r) {
        QStringList ids;
        const json::value body = base::parseJson(r.body);
        for (const auto& v : body.as_object().at("invoiceIds").as_array())
            ids.append(base::toQString(v.as_string()));
        return ids;
    }

    TestHttpServer server{true};  // the token goes over https only
    QNetworkAccessManager network;
    ManualClock clock;
    backend::BackendClient client{backend::BackendConfig{server.baseUrl(), "anon-key", 5s}, network,
                                  clock};
};

TEST_F(KsefStatuses, idsGoOutOnceInOrderInBatchesOf100) {
    signIn();
    QStringList ids;
    for (int i = 0; i < 250; ++i) ids.append(QStringLiteral("inv-%1").arg(i));
    ids.insert(120, QStringLiteral("inv-3"));
    for (int i = 0; i < 3; ++i)
        server.enqueue(CannedResponse::json(200, R"({"environment":"TEST","documents":[]})"));

    const auto statuses = fetch(ids, QStringLiteral("c/1 ą"));
    ASSERT_EQ(server.requests().size(), 3);
    ASSERT_TRUE(server.requests()[0].body.startsWith(R"({"invoiceIds":["inv-0",)"))
        << server.requests()[0].body.left(200).constData();
    EXPECT_EQ(askedIds(server.requests()[0]), ids.mid(0, 100));
    EXPECT_EQ(askedIds(server.requests()[1]).size(), 100);
    EXPECT_EQ(askedIds(server.requests()[1]).front(), "inv-100");
    EXPECT_EQ(askedIds(server.requests()[2]).size(), 50);
    EXPECT_EQ(askedIds(server.requests()[2]).back(), "inv-249");
    for (const auto& r : server.requests()) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.path, "/functions/v1/ksef-test/companies/c%2F1%20%C4%85/statuses");
        EXPECT_EQ(r.header("Authorization"), "Bearer user-token");
        EXPECT_EQ(r.header("Content-Type"), "application/json");
    }
    EXPECT_EQ(statuses.size(), 250);
    EXPECT_EQ(statuses.value("inv-249"), (json::object{{"state", "not_sent"}}));
}

TEST_F(KsefStatuses, mentionedDocumentsGiveTheirWholeRecordOthersAreNotSent) {
    signIn();
    server.enqueue(CannedResponse::json(
        200, R"({"environment":"TEST","documents":[)"
             R"({"invoiceId":"a","state":"accepted","upoAvailable":true},)"
             R"({"invoiceId":"stranger","state":"accepted"},{"state":"lost"},"x"]})"));
    const auto statuses = fetch({"a", "b"});
    ASSERT_EQ(statuses.size(), 2);
    EXPECT_EQ(base::serializeJson(statuses.value("a")),
              R"({"invoiceId":"a","state":"accepted","upoAvailable":true})");
    EXPECT_EQ(statuses.value("b"), (json::object{{"state", "not_sent"}}));
}

TEST_F(KsefStatuses, wrongAnswersEndTheWholeQuery) {
    signIn();
    const struct {
        CannedResponse answer;
        const char* message;
    } cases[] = {
        {CannedResponse::json(500, R"({"error":"ksef_down"})"), "Nie pobrano statusów KSeF TEST."},
        {CannedResponse::json(401, R"({"code":401,"message":"Invalid JWT"})"),
         "Nie pobrano statusów KSeF TEST."},
        {CannedResponse::json(200, R"({"environment":"PROD","documents":[]})"),
         "Nieprawidłowa odpowiedź statusów."},
        {CannedResponse::json(200, R"({"environment":"TEST","documents":{}})"),
         "Nieprawidłowa odpowiedź statusów."},
        {CannedResponse::json(200, R"([])"), "Nieprawidłowa odpowiedź statusów."},
        {CannedResponse::json(200, "<html>"), "Nieprawidłowa odpowiedź statusów."},
    };
    for (const auto& c : cases) {
        server.enqueue(c.answer);
        EXPECT_EQ(failure({"a"}), c.message) << c.answer.body.constData();
    }

    // The second of two batches fails: nothing of the first comes back.
    QStringList ids;
    for (int i = 0; i < 101; ++i) ids.append(QString::number(i));
    server.enqueue(CannedResponse::json(200, R"({"environment":"TEST","documents":[]})"));
    server.enqueue(CannedResponse::json(200, R"({"environment":"PROD","documents":[]})"));
    EXPECT_EQ(failure(ids), "Nieprawidłowa odpowiedź statusów.");
}

TEST_F(KsefStatuses, answersInAnotherCharacterSetAreReadInIt) {
    signIn();
    CannedResponse latin;
    latin.headers = {{"Content-Type", "application/json; charset=ISO-8859-2"}};
    latin.body =
        QByteArray("{\"environment\":\"TEST\",\"documents\":[{\"invoiceId\":\"a\",\"note\":\"") +
        QByteArray("\xb1") + "\"}]}";  // "ą" in ISO-8859-2
    server.enqueue(latin);
    const auto statuses = fetch({"a"});
    EXPECT_EQ(base::toQString(statuses.value("a").at("note").as_string()), QStringLiteral("ą"));
}

TEST_F(KsefStatuses, signedOutOrNoIdsSendNothing) {
    EXPECT_EQ(failure({"a"}), "Zaloguj się ponownie.");
    signIn();
    EXPECT_TRUE(fetch({}).isEmpty());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(KsefStatuses, aBatchThatNeverAnswersTimesOut) {
    signIn();
    CannedResponse hang;
    hang.mode = CannedResponse::Mode::NeverAnswer;
    server.enqueue(hang);
    auto task = fetchKsefTestStatuses(client, QStringLiteral("c-1"), {"a"});
    ASSERT_TRUE(server.waitForRequests(1));
    clock.advance(39s);
    EXPECT_FALSE(task.isReady());
    clock.advance(1s);
    EXPECT_THROW((void)test::waitFor(std::move(task)), backend::BackendError);
}

TEST_F(KsefStatuses, theTokenGoesOnlyOverHttpsAndNeverAfterARedirect) {
    signIn();
    CannedResponse moved;
    moved.status = 307;
    moved.headers.append({"Location", server.baseUrl().toEncoded() + "/elsewhere"});
    server.enqueue(moved);
    EXPECT_EQ(failure({"a"}), QStringLiteral("Nie pobrano statusów KSeF TEST."));
    EXPECT_EQ(server.requests().size(), 1);

    TestHttpServer plain;
    backend::BackendClient inClear{backend::BackendConfig{plain.baseUrl(), "anon-key", 5s}, network,
                                   clock};
    (void)test::waitFor(inClear.auth().recoverSession(backend::test::sessionAnswer(
        QStringLiteral("user-token"), QStringLiteral("r"), clock.now().toSecsSinceEpoch())));
    EXPECT_THROW((void)test::waitFor(fetchKsefTestStatuses(inClear, QStringLiteral("c-1"), {"a"})),
                 AppError);
    EXPECT_TRUE(plain.requests().isEmpty());
}

}  // namespace
}  // namespace korvina::invoices
