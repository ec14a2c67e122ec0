#include "app/core/backend/backend_client.h"
#include "tests/support/backend_clients.h"
#include "tests/support/backend_test_util.h"
#include "tests/support/test_http_server.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace korvina::core::backend {

using test::CannedResponse;
using test::failureOf;
using test::TestHttpServer;

namespace {

struct Fixture {
    explicit Fixture(QUrl base) : client(BackendConfig{base, "anon-key", 5s}, network, clock) {}
    QNetworkAccessManager network;
    ManualClock clock;
    BackendClient client;
};

}  // namespace

TEST(HttpTransport, signedOutRequestsCarryTheKeyAndTheExactQuery) {
    TestHttpServer server;
    server.enqueue(CannedResponse::json(200, R"([{"id":"a1","name":"Pistolet"}])"));
    Fixture f(server.baseUrl());
    const json::value rows = korvina::test::waitFor(
        f.client.fetch(Query::from("applicators")
                           .select()
                           .eq("company_id", "c/1")
                           .order("name", Direction::Descending, Nulls::Last)));
    ASSERT_EQ(server.requests().size(), 1);
    const auto& r = server.requests().front();
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.path, "/rest/v1/applicators");
    EXPECT_EQ(r.query, "select=*&company_id=eq.c%2F1&order=name.desc.nullslast");
    EXPECT_EQ(r.header("apikey"), "anon-key");
    EXPECT_EQ(r.header("Authorization"), "Bearer anon-key");
    EXPECT_EQ(r.header("Accept-Profile"), "public");
    EXPECT_EQ(rows.as_array().size(), 1u);
}

TEST(HttpTransport, baseAddressMayCarryAPathPrefix) {
    TestHttpServer server;
    QUrl base = server.baseUrl();
    base.setPath(QStringLiteral("/project/"));
    Fixture f(base);
    (void)korvina::test::waitFor(
        f.client.rpc("business_line_latest", json::object{{"target_company", "c1"}}));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().front().path, "/project/rest/v1/rpc/business_line_latest");
    EXPECT_EQ(server.requests().front().body, R"({"target_company":"c1"})");
    EXPECT_EQ(server.requests().front().header("Content-Profile"), "public");
}

TEST(HttpTransport, errorAnswerIsParsed) {
    TestHttpServer server;
    server.enqueue(CannedResponse::json(
        400, R"({"code":"P0001","details":"kg","hint":null,"message":"NOT_ENOUGH_POWDER left"})"));
    Fixture f(server.baseUrl());
    const auto e = failureOf(f.client.rpc("set_order_powder_reservation"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind(), ErrorKind::Answered);
    EXPECT_EQ(e->service(), Service::Rest);
    EXPECT_EQ(e->httpStatus(), 400);
    EXPECT_EQ(e->code(), "P0001");
    EXPECT_EQ(e->details(), "kg");
    EXPECT_EQ(e->message(), "NOT_ENOUGH_POWDER left");
}

TEST(HttpTransport, refusedPortIsAConnectionError) {
    Fixture f(korvina::test::closedAddress());
    const auto e = failureOf(f.client.fetch(Query::from("orders").select()));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind(), ErrorKind::ConnectionRefused);
    EXPECT_TRUE(isConnectionError(*e));
    EXPECT_FALSE(QString::fromUtf8(e->what()).contains("anon-key"));
}

TEST(HttpTransport, serverThatNeverAnswersTimesOutOnTheClock) {
    TestHttpServer server;
    CannedResponse hang;
    hang.mode = CannedResponse::Mode::NeverAnswer;
    server.enqueue(hang);
    Fixture f(server.baseUrl());
    auto task = f.client.fetch(Query::from("orders").select());
    ASSERT_TRUE(server.waitForRequests(1));
    f.clock.advance(4s);
    EXPECT_FALSE(task.isReady());
    f.clock.advance(1s);
    const auto e = failureOf(std::move(task));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind(), ErrorKind::Timeout);
    EXPECT_TRUE(isConnectionError(*e));
}

TEST(HttpTransport, serverClosingMidReplyIsAReset) {
    TestHttpServer server;
    CannedResponse cut = CannedResponse::json(200, R"([{"id":)");
    cut.mode = CannedResponse::Mode::CloseMidReply;
    server.enqueue(cut);
    Fixture f(server.baseUrl());
    const auto e = failureOf(f.client.fetch(Query::from("orders").select()));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind(), ErrorKind::ConnectionReset);
}

TEST(HttpTransport, unreadableSuccessBodyIsAnInvalidAnswer) {
    TestHttpServer server;
    server.enqueue(CannedResponse::json(200, "<html>"));
    Fixture f(server.baseUrl());
    const auto e = failureOf(f.client.fetch(Query::from("orders").select()));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind(), ErrorKind::InvalidAnswer);
    EXPECT_FALSE(isConnectionError(*e));
}

}  // namespace korvina::core::backend
