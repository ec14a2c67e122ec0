// The program's backend client as a whole against the local backend: signed in with a
// password, its session reaches REST, storage, edge functions and realtime; refresh rotates the
// session and sign-out ends it on the service; refusals arrive with their service and code.
#include "app/base/uuid.h"
#include "app/core/backend/backend_client.h"
#include "app/core/sync_realtime.h"
#include "tests/support/backend_test_util.h"
#include "tests/support/local_backend.h"
#include "tests/support/wait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <gtest/gtest.h>

#include <functional>

namespace korvina::test {
namespace {

namespace json = boost::json;
using core::backend::BackendClient;
using core::backend::BackendError;
using core::backend::ChannelStatus;
using core::backend::ErrorKind;
using core::backend::Query;
using core::backend::Service;
using core::backend::test::failureOf;

class BackendClientLiveTest : public CompanyBackendTest {
protected:
    void SetUp() override {
        CompanyBackendTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        client = std::make_unique<BackendClient>(backend.clientConfig(), network, clock);
        const auto session =
            test::waitFor(client->auth().signInWithPassword(owner.email, owner.password));
        ASSERT_EQ(session.user.id, owner.id);
    }
    void TearDown() override {
        if (client) client->dispose();
    }

    QNetworkAccessManager network;
    // Real time, so that the service's expiry times mean what they say; timers move only when
    // a test advances them.
    ManualClock clock{QDateTime::currentDateTimeUtc()};
    std::unique_ptr<BackendClient> client;
};

TEST_F(BackendClientLiveTest, signedInUserReadsItsCompanyAndHearsItsChanges) {
    Query membership = Query::from("company_members");
    membership.select("role, companies(id, name)").eq("user_id", owner.id).maybeSingle();
    const auto row = test::waitFor(client->fetch(membership));
    ASSERT_TRUE(row.is_object()) << json::serialize(row);
    EXPECT_EQ(row.at("role").as_string(), "owner");
    EXPECT_EQ(row.at("companies").at("id").as_string(), company.toStdString());

    // The realtime connection joins with the signed-in session: as the key alone it would
    // be told of nothing.
    int changes = 0;
    const auto channel = core::realtimeCompanyChannels(*client)(company, [&changes] { ++changes; });
    auto* joined = client->realtime().channels().back();
    ASSERT_TRUE(waitUntil([&] { return joined->status() == ChannelStatus::Subscribed; }));
    const auto answer =
        backend.call("POST", QStringLiteral("rest/v1/applicators"), owner.accessToken,
                     R"({"company_id":")" + company.toUtf8() + R"(","name":"Pistolet"})");
    EXPECT_EQ(answer.status, 201) << answer.body.toStdString();
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
}

TEST_F(BackendClientLiveTest, storedObjectComesBackByDownloadAndBySignedAddress) {
    const QString path = company + QStringLiteral("/logo.png");
    const QByteArray bytes("\x89PNG\r\n\x1a\n-logo-", 14);
    core::backend::UploadOptions options;
    options.contentType = QStringLiteral("image/png");
    EXPECT_EQ(test::waitFor(client->storage().upload("company-assets", path, bytes, options)),
              QStringLiteral("company-assets/") + path);
    // A second upload without overwrite is refused; with it the object is replaced.
    const auto clash = failureOf(client->storage().upload("company-assets", path, bytes, options));
    ASSERT_TRUE(clash);
    EXPECT_EQ(clash->details(), "409");
    options.upsert = true;
    const QByteArray replaced = bytes + "v2";
    test::waitFor(client->storage().upload("company-assets", path, replaced, options));
    EXPECT_EQ(test::waitFor(client->storage().download("company-assets", path)), replaced);

    const QString url = test::waitFor(
        client->storage().createSignedUrl("company-assets", path, std::chrono::seconds(60)));
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(url)));  // no key, no token
    ASSERT_TRUE(waitUntil([reply] { return reply->isFinished(); }));
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(reply->readAll(), replaced);
    reply->deleteLater();
}

TEST_F(BackendClientLiveTest, refreshRotatesTheSessionAndSignOutEndsItOnTheService) {
    const auto before = *client->auth().currentSession();
    const auto after = test::waitFor(client->auth().refreshSession());
    EXPECT_NE(after.refreshToken, before.refreshToken);
    EXPECT_EQ(after.user.id, owner.id);
    EXPECT_EQ(test::waitFor(client->auth().fetchUser()).id, owner.id);

    test::waitFor(client->auth().signOut());
    EXPECT_FALSE(client->auth().hasSession());
    const auto user =
        backend.call("GET", QStringLiteral("auth/v1/user"), after.accessToken.toUtf8());
    EXPECT_EQ(user.status, 403) << user.body.toStdString();
}

TEST_F(BackendClientLiveTest, refusalsArriveWithTheirServiceStatusAndCode) {
    auto wrongPassword = [this]() -> QCoro::Task<void> {
        co_await client->auth().signInWithPassword(owner.email, QStringLiteral("nie-to-haslo"));
    };
    auto missingObject = [this]() -> QCoro::Task<void> {
        co_await client->storage().download("company-assets",
                                            company + QStringLiteral("/brak.png"));
    };
    auto functionWithoutInput = [this]() -> QCoro::Task<void> {
        co_await client->functions().invoke("lookup-company", json::object());
    };
    const json::object applicator{{"id", base::generateUuidV4().toStdString()},
                                  {"company_id", company.toStdString()},
                                  {"name", "Pistolet"}};
    test::waitFor(client->execute(Query::from("applicators").insert(applicator)));
    auto duplicateKey = [this, applicator]() -> QCoro::Task<void> {
        co_await client->execute(Query::from("applicators").insert(applicator));
    };
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>()> call;
        Service service;
        int status;
        QString code;  // for storage: the service's own status in details()
    };
    const std::vector<Case> cases{
        {"wrong password", wrongPassword, Service::Auth, 400, "invalid_credentials"},
        {"missing object", missingObject, Service::Storage, 400, "404"},
        {"function input", functionWithoutInput, Service::Functions, 400, ""},
        {"duplicate key", duplicateKey, Service::Rest, 409, "23505"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto error = failureOf(c.call());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), ErrorKind::Answered);
        EXPECT_EQ(error->service(), c.service);
        EXPECT_EQ(error->httpStatus(), c.status);
        if (c.service == Service::Storage) {
            EXPECT_EQ(error->details(), c.code);
        } else if (!c.code.isEmpty()) {
            EXPECT_EQ(error->code(), c.code);
        } else {
            EXPECT_TRUE(error->bodyText("error").has_value());
        }
    }
}

}  // namespace
}  // namespace korvina::test
