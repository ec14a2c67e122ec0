#include "tests/local_backend/service_fixture.h"

#include "tests/support/wait.h"

namespace korvina::localbackend::test {

namespace {

using backend::Service;

class FunctionsTest : public LocalServiceTest {};

TEST_F(FunctionsTest, lookupCompanyAnswersFromTheLocalRegistry) {
    signUp(*client, uniqueEmail());
    struct Case {
        const char* nip;
        const char* name;   // the company found, or ""
        const char* error;  // the refusal text, or ""
    };
    const Case cases[] = {
        {"5260250274", "Malarnia Proszkowa Kolor Sp. z o.o.", ""},
        {"PL 774-000-14-54", "Stalbud Konstrukcje S.A.", ""},
        {"1132853869", "Usługi Lakiernicze Anna Wiśniewska", ""},
        {"5260250275", "", "Nieprawidłowy numer NIP."},
        {"526025027", "", "Nieprawidłowy numer NIP."},
        {"1234563218", "", "Nie znaleziono firmy o numerze NIP 1234563218."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nip);
        const auto result = korvina::test::waitFor(
            client->functions().invoke("lookup-company", json::object{{"nip", c.nip}}));
        EXPECT_EQ(result.status, 200);
        ASSERT_TRUE(result.data.is_object());
        const auto& o = result.data.as_object();
        if (*c.name) {
            EXPECT_EQ(o.at("name"), c.name);
            EXPECT_FALSE(o.contains("error"));
            EXPECT_EQ(o.at("source"), "Lokalny rejestr firm");
            for (const char* key : {"nip", "regon", "address", "status"}) {
                EXPECT_TRUE(o.contains(key)) << key;
            }
        } else {
            EXPECT_EQ(o.at("error"), c.error);
        }
    }
    // An entry without REGON and status answers them as null.
    const auto sparse = korvina::test::waitFor(
        client->functions().invoke("lookup-company", json::object{{"nip", "1132853869"}}));
    EXPECT_TRUE(sparse.data.at("regon").is_null());
    EXPECT_TRUE(sparse.data.at("status").is_null());
    try {
        korvina::test::waitFor(client->functions().invoke("lookup-company", json::object{}));
        ADD_FAILURE() << "a request without a NIP was answered";
    } catch (const backend::BackendError& e) {
        EXPECT_EQ(e.httpStatus(), 400);
        EXPECT_EQ(e.message(), "Zapytanie nie zawiera numeru NIP.");
    }
}

TEST_F(FunctionsTest, theGatewayChecksNameAndToken) {
    const auto session = signUp(*client, uniqueEmail());
    const json::object body{{"nip", "5260250274"}};
    auto expiredClaims = *backend::jwtClaims(session.accessToken);
    expiredClaims["exp"] = 1000;
    struct Case {
        const char* name;
        QByteArray path;
        QString bearer;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"unknown function", "functions/v1/no-such-function", session.accessToken, 404,
         "Requested function was not found"},
        {"expired token", "functions/v1/lookup-company", signToken(expiredClaims), 401,
         "Invalid JWT"},
        {"foreign token", "functions/v1/lookup-company",
         session.accessToken.chopped(3) + QStringLiteral("abc"), 401, "Invalid JWT"},
        {"signed out", "functions/v1/lookup-company", anonKey, 401,
         "Zaloguj się, aby pobrać dane firmy."},
        {"signed in", "functions/v1/lookup-company", session.accessToken, 200, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = send(request("POST", c.path, body, c.bearer));
        EXPECT_EQ(answer.status, c.status);
        if (*c.message) {
            EXPECT_EQ(answerError(Service::Functions, answer).message(), c.message);
        }
    }
    auto bare = request("POST", "functions/v1/lookup-company", body);
    bare.headers.clear();
    EXPECT_EQ(answerError(Service::Functions, send(bare)).message(),
              "Missing authorization header");
}

}  // namespace

}  // namespace korvina::localbackend::test
