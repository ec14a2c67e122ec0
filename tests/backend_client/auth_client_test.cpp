#include "app/core/backend/auth_client.h"
#include "app/core/backend/backend_client.h"
#include "tests/support/backend_clients.h"
#include "tests/support/backend_test_util.h"
#include "tests/support/test_http_server.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace korvina::core::backend {

using test::CannedResponse;
using test::failureOf;
using test::sessionAnswer;
using test::TestHttpServer;

namespace {

struct Fixture {
    explicit Fixture(QUrl base) : client(BackendConfig{base, "anon-key", 5s}, network, clock) {
        QObject::connect(&client.auth(), &AuthClient::authStateChanged,
                         [this](const AuthStateChange& c) { events.push_back(c); });
    }
    [[nodiscard]] std::int64_t now() const { return clock.now().toSecsSinceEpoch(); }
    [[nodiscard]] QByteArray storedSession(std::int64_t expiresIn) const {
        return sessionAnswer(QStringLiteral("stored-access"), QStringLiteral("stored-refresh"),
                             now(), expiresIn);
    }
    QNetworkAccessManager network;
    ManualClock clock;
    BackendClient client;
    std::vector<AuthStateChange> events;
};

}  // namespace

TEST(AuthRequests, passwordSignInSignUpRefreshAndSignOut) {
    const HttpRequest in = buildPasswordSignInRequest("k", "a@b.pl", "tajne hasło");
    EXPECT_EQ(in.method, "POST");
    EXPECT_EQ(in.path, "auth/v1/token");
    EXPECT_EQ(in.query, "grant_type=password");
    EXPECT_EQ(in.body, R"({"email":"a@b.pl","password":"tajne hasło","gotrue_meta_security":{}})");
    EXPECT_EQ(in.header("apikey"), QByteArray("k"));
    EXPECT_EQ(in.header("Authorization"), QByteArray("Bearer k"));
    EXPECT_EQ(in.header("X-Supabase-Api-Version"), QByteArray("2024-01-01"));

    EXPECT_EQ(buildSignUpRequest("k", "a@b.pl", "x").body,
              R"({"email":"a@b.pl","password":"x","data":{},"gotrue_meta_security":{},)"
              R"("code_challenge":null,"code_challenge_method":null})");
    const HttpRequest refresh = buildRefreshRequest("k", "r1");
    EXPECT_EQ(refresh.query, "grant_type=refresh_token");
    EXPECT_EQ(refresh.body, R"({"refresh_token":"r1"})");
    const HttpRequest out = buildSignOutRequest("k", "t1", SignOutScope::Global);
    EXPECT_EQ(out.path, "auth/v1/logout");
    EXPECT_EQ(out.query, "scope=global");
    EXPECT_EQ(out.header("Authorization"), QByteArray("Bearer t1"));
    EXPECT_EQ(buildGetUserRequest("k", "t1").header("Authorization"), QByteArray("Bearer t1"));
}

TEST(Session, roundTripsThroughItsJsonAndReadsTokenClaims) {
    const QString token = test::makeToken(
        json::object{{"iss", "http://127.0.0.1:54321/auth/v1"}, {"exp", 1767225600}});
    json::object o = base::parseJson(sessionAnswer(token, "r", 0)).as_object();
    o.erase("expires_at");  // taken from the token then
    const Session s = sessionFromJson(o, 100);
    EXPECT_EQ(s.expiresAt, 1767225600);
    EXPECT_EQ(s.user.id, "u-1");
    EXPECT_EQ(s.user.email, "owner@lakiernia.pl");
    EXPECT_TRUE(s.user.userMetadata.contains("staff_account"));
    const Session again = sessionFromJsonText(sessionToJsonText(s), 0);
    EXPECT_EQ(again.accessToken, token);
    EXPECT_EQ(again.refreshToken, "r");
    EXPECT_EQ(again.expiresAt, s.expiresAt);
    EXPECT_EQ(sessionToJson(again), sessionToJson(s));

    EXPECT_EQ(jwtClaims(token)->at("iss").as_string(), "http://127.0.0.1:54321/auth/v1");
    EXPECT_FALSE(jwtClaims(QStringLiteral("a.b")).has_value());
    EXPECT_FALSE(jwtClaims(QStringLiteral("a.!!!.c")).has_value());
    EXPECT_THROW((void)sessionFromJsonText(R"({"access_token":"x"})", 0), base::JsonError);
}

TEST(AuthClient, signInMakesTheSessionCurrentAndDataCallsCarryItsToken) {
    TestHttpServer server;
    Fixture f(server.baseUrl());
    server.enqueue(CannedResponse::json(200, sessionAnswer("access-1", "refresh-1", f.now())));
    const Session s = korvina::test::waitFor(
        f.client.auth().signInWithPassword(QStringLiteral("a@b.pl"), QStringLiteral("pw")));
    EXPECT_EQ(s.accessToken, "access-1");
    ASSERT_EQ(f.events.size(), 1u);
    EXPECT_EQ(f.events[0].event, AuthEvent::SignedIn);
    EXPECT_EQ(f.events[0].session->refreshToken, "refresh-1");
    EXPECT_TRUE(f.client.auth().hasSession());

    (void)korvina::test::waitFor(f.client.fetch(Query::from("orders").select()));
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[1].header("Authorization"), "Bearer access-1");
    EXPECT_EQ(server.requests()[1].header("apikey"), "anon-key");
}

TEST(AuthClient, signInRefusalIsAnAuthError) {
    TestHttpServer server;
    Fixture f(server.baseUrl());
    server.enqueue(CannedResponse::json(
        400, R"({"code":"invalid_credentials","message":"Invalid login credentials"})"));
    const auto e = failureOf(f.client.auth().signInWithPassword("a@b.pl", "bad"));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->service(), Service::Auth);
    EXPECT_EQ(e->code(), "invalid_credentials");
    EXPECT_EQ(e->message(), "Invalid login credentials");
    EXPECT_FALSE(f.client.auth().hasSession());
    EXPECT_TRUE(f.events.empty());
}

TEST(AuthClient, signUpAwaitingConfirmationGivesAUserWithoutSession) {
    TestHttpServer server;
    Fixture f(server.baseUrl());
    server.enqueue(CannedResponse::json(
        200, R"({"id":"u-2","email":"new@b.pl","confirmation_sent_at":"2026-01-15T09:00:00Z"})"));
    const SignUpResult r = korvina::test::waitFor(f.client.auth().signUp("new@b.pl", "secret"));
    EXPECT_FALSE(r.session.has_value());
    ASSERT_TRUE(r.user.has_value());
    EXPECT_EQ(r.user->id, "u-2");
    EXPECT_FALSE(f.client.auth().hasSession());
    EXPECT_EQ(server.requests().front().path, "/auth/v1/signup");
}

TEST(AuthClient, refreshesAheadOfExpiryOnTheClock) {
    TestHttpServer server;
    Fixture f(server.baseUrl());
    (void)korvina::test::waitFor(f.client.auth().recoverSession(f.storedSession(3600)));
    ASSERT_TRUE(server.requests().isEmpty());  // far from expiry: no call at start

    server.enqueue(
        CannedResponse::json(200, sessionAnswer("access-2", "refresh-2", f.now() + 3600 - 60)));
    f.clock.advance(std::chrono::seconds(3600 - 120));  // not yet within the margin
    EXPECT_TRUE(server.requests().isEmpty());
    f.clock.advance(30s);  // the next check is 90 s before expiry
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests()[0].body, R"({"refresh_token":"stored-refresh"})");
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.events.size() == 2; }, 10000));
    EXPECT_EQ(f.events[1].event, AuthEvent::TokenRefreshed);
    EXPECT_EQ(f.client.auth().currentSession()->accessToken, "access-2");
    EXPECT_EQ(f.client.auth().currentSession()->refreshToken, "refresh-2");
}

TEST(AuthClient, concurrentRefreshesShareOneExchange) {
    TestHttpServer server;
    Fixture f(server.baseUrl());
    (void)korvina::test::waitFor(f.client.auth().recoverSession(f.storedSession(3600)));
    server.enqueue(CannedResponse::json(200, sessionAnswer("access-2", "refresh-2", f.now())));
    auto first = f.client.auth().refreshSession();
    auto second = f.client.auth().refreshSession();
    EXPECT_EQ(korvina::test::waitFor(std::move(first)).accessToken, "access-2");
    EXPECT_EQ(korvina::test::waitFor(std::move(second)).accessToken, "access-2");
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(AuthClient, refusedRefreshEndsAnExpiredSessionOnly) {
    TestHttpServer server;
    Fixture f(server.baseUrl());
    const QByteArray refused =
        R"({"code":"refresh_token_not_found","message":"Invalid Refresh Token: Refresh Token Not Found"})";
    (void)korvina::test::waitFor(f.client.auth().recoverSession(f.storedSession(3600)));

    server.enqueue(CannedResponse::json(400, refused));
    auto early = failureOf(f.client.auth().refreshSession());
    ASSERT_TRUE(early);
    EXPECT_EQ(early->code(), "refresh_token_not_found");
    EXPECT_TRUE(f.client.auth().hasSession());  // the token still works until it expires

    f.clock.setNow(f.clock.now().addSecs(3601));
    server.enqueue(CannedResponse::json(400, refused));
    (void)failureOf(f.client.auth().refreshSession());
    EXPECT_FALSE(f.client.auth().hasSession());
    EXPECT_EQ(f.events.back().event, AuthEvent::SignedOut);
    EXPECT_FALSE(f.events.back().session.has_value());
}

TEST(AuthClient, recoveryOfAnExpiredSessionRefreshesIt) {
    TestHttpServer server;
    Fixture f(server.baseUrl());
    server.enqueue(CannedResponse::json(200, sessionAnswer("access-2", "refresh-2", f.now())));
    const Session s = korvina::test::waitFor(f.client.auth().recoverSession(f.storedSession(-10)));
    EXPECT_EQ(s.accessToken, "access-2");
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].query, "grant_type=refresh_token");
    EXPECT_EQ(f.client.auth().currentSession()->refreshToken, "refresh-2");
    ASSERT_FALSE(f.events.empty());
    EXPECT_TRUE(f.events.back().session.has_value());
}

TEST(AuthClient, recoveryOfflineKeepsTheStoredSession) {
    Fixture f(korvina::test::closedAddress());
    const Session s = korvina::test::waitFor(f.client.auth().recoverSession(f.storedSession(-10)));
    EXPECT_EQ(s.accessToken, "stored-access");
    EXPECT_TRUE(f.client.auth().hasSession());
    ASSERT_EQ(f.events.size(), 1u);
    EXPECT_EQ(f.events[0].event, AuthEvent::SignedIn);
}

// A time-out, a rate limit or a gateway failure at the refresh is passing trouble, not a
// refusal: the stored sign-in must survive it.
TEST(AuthClient, recoveryAnsweredWithPassingTroubleKeepsTheStoredSession) {
    for (const int status : {408, 429, 503}) {
        SCOPED_TRACE(status);
        TestHttpServer server;
        Fixture f(server.baseUrl());
        server.enqueue(CannedResponse::json(status, R"({"message":"try later"})"));
        const Session s =
            korvina::test::waitFor(f.client.auth().recoverSession(f.storedSession(-10)));
        EXPECT_EQ(s.accessToken, "stored-access");
        EXPECT_TRUE(f.client.auth().hasSession());
    }
}

TEST(AuthClient, recoveryRefusedByTheServiceLeavesNoSession) {
    TestHttpServer server;
    Fixture f(server.baseUrl());
    server.enqueue(CannedResponse::json(
        400,
        R"({"code":"refresh_token_already_used","message":"Invalid Refresh Token: Already Used"})"));
    const auto e = failureOf(f.client.auth().recoverSession(f.storedSession(-10)));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->code(), "refresh_token_already_used");
    EXPECT_FALSE(f.client.auth().hasSession());
    EXPECT_THROW((void)korvina::test::waitFor(f.client.auth().recoverSession("{not json")),
                 base::JsonError);
}

TEST(AuthClient, signOutEndsTheSessionEvenWhenTheServiceIsUnreachable) {
    TestHttpServer server;
    Fixture f(server.baseUrl());
    (void)korvina::test::waitFor(f.client.auth().recoverSession(f.storedSession(3600)));
    CannedResponse cut;
    cut.mode = CannedResponse::Mode::CloseMidReply;
    server.enqueue(cut);
    korvina::test::waitFor(f.client.auth().signOut());
    EXPECT_FALSE(f.client.auth().hasSession());
    EXPECT_EQ(f.events.back().event, AuthEvent::SignedOut);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].path, "/auth/v1/logout");
    EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer stored-access");
    const auto none = failureOf(f.client.auth().refreshSession());
    ASSERT_TRUE(none);
    EXPECT_EQ(none->kind(), ErrorKind::NoSession);
}

TEST(AuthClient, userLookupDropsASessionTheServiceNoLongerKnows) {
    TestHttpServer server;
    Fixture f(server.baseUrl());
    (void)korvina::test::waitFor(f.client.auth().recoverSession(f.storedSession(3600)));
    server.enqueue(CannedResponse::json(200, R"({"id":"u-1","email":"owner@lakiernia.pl"})"));
    EXPECT_EQ(korvina::test::waitFor(f.client.auth().fetchUser()).id, "u-1");
    server.enqueue(CannedResponse::json(
        403,
        R"({"code":"session_not_found","message":"Session from session_id claim in JWT does not exist"})"));
    (void)failureOf(f.client.auth().fetchUser());
    EXPECT_FALSE(f.client.auth().hasSession());
}

}  // namespace korvina::core::backend
