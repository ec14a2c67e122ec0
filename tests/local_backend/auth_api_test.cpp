#include "tests/local_backend/service_fixture.h"

#include "tests/support/wait.h"

namespace korvina::localbackend::test {

namespace {

using backend::Service;

json::value parsed(const backend::HttpResponse& r) {
    try {
        return base::parseJson(r.body);
    } catch (const std::exception&) {
        return nullptr;
    }
}

QString text(const json::value& v, std::string_view key) {
    const auto* found = v.is_object() ? v.as_object().if_contains(key) : nullptr;
    return found && found->is_string() ? QString::fromUtf8(found->as_string().c_str()) : QString();
}

class AuthApiTest : public LocalServiceTest {
protected:
    // A password grant through a raw request (the client would keep the session).
    backend::HttpResponse passwordGrant(const QString& email, const QString& password) {
        return send(request(
            "POST", "auth/v1/token?grant_type=password",
            json::object{{"email", email.toStdString()}, {"password", password.toStdString()}}));
    }
    backend::HttpResponse refresh(const QString& token) {
        return send(request("POST", "auth/v1/token?grant_type=refresh_token",
                            json::object{{"refresh_token", token.toStdString()}}));
    }
    backend::HttpResponse getUser(const QString& accessToken) {
        return send(request("GET", "auth/v1/user", nullptr, accessToken));
    }
};

TEST_F(AuthApiTest, signUpSignInAndSignOutThroughTheProgramsClient) {
    const QString email = uniqueEmail(QStringLiteral("Owner"));
    const auto signedUp = korvina::test::waitFor(client->auth().signUp(
        email, QStringLiteral("haslo-123"), json::object{{"display_name", "Jan"}}));
    ASSERT_TRUE(signedUp.session);
    EXPECT_EQ(signedUp.session->user.email, email.toLower());
    EXPECT_EQ(signedUp.session->user.userMetadata.at("display_name"), "Jan");
    const auto claims = backend::jwtClaims(signedUp.session->accessToken);
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->at("iss").as_string(), (url.toString() + "/auth/v1").toStdString());
    EXPECT_EQ(claims->at("role"), "authenticated");

    // Only a bcrypt hash is stored.
    const QString stored =
        backend.sql(QStringLiteral("select encrypted_password from auth.users where email = $1"),
                    {email.toLower()});
    EXPECT_TRUE(stored.startsWith("$2a$10$"));
    EXPECT_FALSE(stored.contains("haslo-123"));

    auto other = newClient();
    const auto session = korvina::test::waitFor(
        other->auth().signInWithPassword(email.toUpper(), QStringLiteral("haslo-123")));
    EXPECT_EQ(session.user.id, signedUp.session->user.id);
    EXPECT_EQ(korvina::test::waitFor(other->auth().fetchUser()).id, session.user.id);
    const auto refreshed = korvina::test::waitFor(other->auth().refreshSession());
    EXPECT_NE(refreshed.refreshToken, session.refreshToken);

    korvina::test::waitFor(other->auth().signOut());
    // Global sign-out ended the sign-up's session too.
    EXPECT_EQ(answerError(Service::Auth, getUser(signedUp.session->accessToken)).code(),
              "session_not_found");
}

TEST_F(AuthApiTest, refusalsCarryTheServicesCodes) {
    const QString taken = uniqueEmail();
    signUp(*client, taken);
    struct Case {
        const char* name;
        QByteArray path;
        json::object body;
        int status;
        const char* code;
    };
    const Case cases[] = {
        {"taken address",
         "auth/v1/signup",
         {{"email", taken.toStdString()}, {"password", "haslo-123"}},
         422,
         "user_already_exists"},
        {"short password",
         "auth/v1/signup",
         {{"email", uniqueEmail().toStdString()}, {"password", "12345"}},
         422,
         "weak_password"},
        {"no password",
         "auth/v1/signup",
         {{"email", uniqueEmail().toStdString()}},
         400,
         "validation_failed"},
        {"malformed address",
         "auth/v1/signup",
         {{"email", "nie-adres"}, {"password", "haslo-123"}},
         400,
         "validation_failed"},
        {"wrong password",
         "auth/v1/token?grant_type=password",
         {{"email", taken.toStdString()}, {"password", "zle-haslo"}},
         400,
         "invalid_credentials"},
        {"unknown user",
         "auth/v1/token?grant_type=password",
         {{"email", uniqueEmail().toStdString()}, {"password", "haslo-123"}},
         400,
         "invalid_credentials"},
        {"no address",
         "auth/v1/token?grant_type=password",
         {{"password", "x"}},
         400,
         "validation_failed"},
        {"unknown grant", "auth/v1/token?grant_type=magic", {}, 400, "invalid_credentials"},
        {"no refresh token", "auth/v1/token?grant_type=refresh_token", {}, 400, "invalid_request"},
        {"unknown refresh token",
         "auth/v1/token?grant_type=refresh_token",
         {{"refresh_token", "nieznany"}},
         400,
         "refresh_token_not_found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = send(request("POST", c.path, c.body));
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answerError(Service::Auth, answer).code(), c.code);
    }
    const auto weak = parsed(send(request("POST", "auth/v1/signup", cases[1].body)));
    EXPECT_EQ(weak.at("weak_password").at("reasons").as_array(), json::array{"length"});

    // Without the version header the legacy body, still readable by the client.
    auto legacy = request("POST", "auth/v1/token?grant_type=password", cases[4].body);
    legacy.headers.removeIf([](const auto& h) { return h.first == "X-Supabase-Api-Version"; });
    const auto answer = send(legacy);
    EXPECT_EQ(parsed(answer).at("error_code"), "invalid_credentials");
    EXPECT_EQ(parsed(answer).at("code"), 400);
    EXPECT_EQ(answerError(Service::Auth, answer).message(), "Invalid login credentials");

    auto keyless = request("POST", "auth/v1/signup", cases[1].body);
    keyless.headers.clear();
    EXPECT_EQ(send(keyless).status, 401);
}

TEST_F(AuthApiTest, repeatedWrongPasswordsLockTheIdentityForAWhile) {
    const QString email = uniqueEmail(QStringLiteral("staff"));
    const QString other = uniqueEmail(QStringLiteral("staff"));
    signUp(*client, email, QStringLiteral("123456"));
    signUp(*client, other, QStringLiteral("123456"));

    // A success clears earlier failures.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(passwordGrant(email, QStringLiteral("654321")).status, 400);
    EXPECT_EQ(passwordGrant(email, QStringLiteral("123456")).status, 200);

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(passwordGrant(email, QStringLiteral("000000")).status, 400);
    // Now even the right PIN is refused, in the service's rate-limit shape.
    const auto locked = passwordGrant(email, QStringLiteral("123456"));
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(answerError(Service::Auth, locked).code(), "over_request_rate_limit");
    EXPECT_EQ(passwordGrant(email.toUpper(), QStringLiteral("123456")).status, 429);
    // Other identities are not affected.
    EXPECT_EQ(passwordGrant(other, QStringLiteral("123456")).status, 200);

    backend.sql(QStringLiteral("update auth.sign_in_failures set failed_at = now() - "
                               "interval '16 minutes' where identity = $1"),
                {email});
    EXPECT_EQ(passwordGrant(email, QStringLiteral("123456")).status, 200);
}

TEST_F(AuthApiTest, refreshTokensRotateAndAReusedOneEndsTheSession) {
    const auto first = signUp(*client, uniqueEmail());
    const auto second = parsed(refresh(first.refreshToken));
    const QString next = text(second, "refresh_token");
    ASSERT_FALSE(next.isEmpty());
    EXPECT_NE(next, first.refreshToken);
    EXPECT_EQ(getUser(text(second, "access_token")).status, 200);

    // A request that crossed with the rotation still continues the session.
    EXPECT_EQ(refresh(first.refreshToken).status, 200);

    // Later, the old token is a stolen copy: refused, and the whole session ends.
    backend.sql(QStringLiteral("update auth.refresh_tokens set updated_at = now() - "
                               "interval '1 minute' where user_id = $1::uuid and revoked"),
                {first.user.id});
    const auto reused = refresh(first.refreshToken);
    EXPECT_EQ(reused.status, 400);
    EXPECT_EQ(answerError(Service::Auth, reused).code(), "refresh_token_already_used");
    EXPECT_EQ(answerError(Service::Auth, refresh(next)).code(), "refresh_token_not_found");
    EXPECT_EQ(answerError(Service::Auth, getUser(first.accessToken)).code(), "session_not_found");
}

TEST_F(AuthApiTest, userEndpointChecksTheToken) {
    const auto session = signUp(*client, uniqueEmail());
    auto claims = *backend::jwtClaims(session.accessToken);
    claims["exp"] = 1000;
    json::object deleted = claims;
    deleted["exp"] = 4000000000;
    deleted["sub"] = "00000000-0000-4000-8000-000000000000";
    const QString forged =
        session.accessToken.left(session.accessToken.lastIndexOf('.')) + QStringLiteral(".AAAA");
    struct Case {
        const char* name;
        QString token;
        int status;
        const char* code;
    };
    const Case cases[] = {
        {"valid", session.accessToken, 200, ""},
        {"expired", signToken(claims), 403, "bad_jwt"},
        {"bad signature", forged, 403, "bad_jwt"},
        {"API key", anonKey, 403, "bad_jwt"},
        {"unknown user", signToken(deleted), 403, "user_not_found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = getUser(c.token);
        EXPECT_EQ(answer.status, c.status);
        if (*c.code) {
            EXPECT_EQ(answerError(Service::Auth, answer).code(), c.code);
        }
    }
    auto bare = request("GET", "auth/v1/user");
    bare.headers.removeIf([](const auto& h) { return h.first == "Authorization"; });
    EXPECT_EQ(answerError(Service::Auth, send(bare)).code(), "no_authorization");
}

TEST_F(AuthApiTest, userUpdateMergesMetadataAndChangesThePassword) {
    const QString email = uniqueEmail();
    const auto session = signUp(*client, email);
    const QString token = session.accessToken;
    send(request("PUT", "auth/v1/user", json::object{{"data", {{"a", 1}, {"b", "x"}}}}, token));
    const auto updated = send(request(
        "PUT", "auth/v1/user", json::object{{"data", {{"b", nullptr}, {"c", true}}}}, token));
    ASSERT_EQ(updated.status, 200);
    EXPECT_EQ(parsed(updated).at("user_metadata"), (json::object{{"a", 1}, {"c", true}}));

    const auto weak =
        send(request("PUT", "auth/v1/user", json::object{{"password", "123"}}, token));
    EXPECT_EQ(answerError(Service::Auth, weak).code(), "weak_password");
    ASSERT_EQ(send(request("PUT", "auth/v1/user", json::object{{"password", "nowe-haslo"}}, token))
                  .status,
              200);
    EXPECT_EQ(passwordGrant(email, QStringLiteral("haslo-123")).status, 400);
    EXPECT_EQ(passwordGrant(email, QStringLiteral("nowe-haslo")).status, 200);
}

TEST_F(AuthApiTest, signOutEndsTheSessionsOfItsScope) {
    struct Case {
        const char* scope;
        bool thisSessionLives;
        bool otherSessionLives;
    };
    for (const Case& c :
         {Case{"local", false, true}, Case{"others", true, false}, Case{"global", false, false}}) {
        SCOPED_TRACE(c.scope);
        const QString email = uniqueEmail();
        const auto mine = signUp(*client, email);
        const QString other =
            text(parsed(passwordGrant(email, QStringLiteral("haslo-123"))), "access_token");
        const auto out = send(request("POST", QByteArray("auth/v1/logout?scope=") + c.scope,
                                      nullptr, mine.accessToken));
        EXPECT_EQ(out.status, 204);
        EXPECT_EQ(getUser(mine.accessToken).status == 200, c.thisSessionLives);
        EXPECT_EQ(getUser(other).status == 200, c.otherSessionLives);
    }
    const auto session = signUp(*client, uniqueEmail());
    const auto bad =
        send(request("POST", "auth/v1/logout?scope=all", nullptr, session.accessToken));
    EXPECT_EQ(answerError(Service::Auth, bad).code(), "validation_failed");
}

TEST_F(AuthApiTest, adminCallsNeedTheServiceRole) {
    const QString email = uniqueEmail(QStringLiteral("k-staff"));
    const json::object body{{"email", email.toStdString()},
                            {"password", "staff-haslo-1"},
                            {"email_confirm", true},
                            {"user_metadata", {{"staff_account", true}}}};
    const auto refused = send(request("POST", "auth/v1/admin/users", body));
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(answerError(Service::Auth, refused).code(), "not_admin");

    const auto created = send(request("POST", "auth/v1/admin/users", body, serviceKey));
    ASSERT_EQ(created.status, 200);
    const QString id = text(parsed(created), "id");
    EXPECT_EQ(parsed(created).at("user_metadata").at("staff_account"), true);
    const auto again = send(request("POST", "auth/v1/admin/users", body, serviceKey));
    EXPECT_EQ(answerError(Service::Auth, again).code(), "email_exists");
    EXPECT_EQ(passwordGrant(email, QStringLiteral("staff-haslo-1")).status, 200);

    const QByteArray path = "auth/v1/admin/users/" + id.toUtf8();
    EXPECT_EQ(send(request("DELETE", path, nullptr, serviceKey)).status, 200);
    EXPECT_EQ(answerError(Service::Auth, send(request("DELETE", path, nullptr, serviceKey))).code(),
              "user_not_found");
    EXPECT_EQ(passwordGrant(email, QStringLiteral("staff-haslo-1")).status, 400);
}

}  // namespace

}  // namespace korvina::localbackend::test
