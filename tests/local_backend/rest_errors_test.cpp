// The REST service's answers to database errors: the status the hosted gateway gives each
// SQLSTATE, and the status, headers and body a procedure chooses itself.
#include "rest_errors.h"

#include <gtest/gtest.h>

namespace korvina::localbackend::rest {
namespace {

namespace json = boost::json;

std::string header(const HttpResponse& r, const QByteArray& name) {
    for (const auto& [n, v] : r.headers) {
        if (n.toLower() == name.toLower()) return v.toStdString();
    }
    return "<none>";
}

TEST(RestErrorsTest, everySqlStateGetsTheGatewaysStatus) {
    struct Case {
        const char* state;
        int user;       // status for a signed-in caller
        int anonymous;  // and for the anon key
        const char* message = "";
    };
    const std::vector<Case> cases = {
        {"P0001", 400, 400},
        {"P0002", 500, 500},
        {"P0003", 500, 500},
        {"23505", 409, 409},
        {"23503", 409, 409},
        {"23502", 400, 400},
        {"23514", 400, 400},
        {"22P02", 400, 400},
        {"22023", 400, 400},
        {"22023", 401, 401, "role \"ghost\" does not exist"},
        {"22012", 400, 400},
        {"42501", 403, 401},
        {"42703", 400, 400},
        {"42601", 400, 400},
        {"42883", 404, 404},
        {"42883", 406, 406, "function xmlagg(integer) does not exist"},
        {"42P01", 404, 404},
        {"42P17", 500, 500},
        {"21000", 500, 500, "more than one row returned by a subquery used as an expression"},
        {"21000", 400, 400, "DELETE requires a WHERE clause"},
        {"25006", 405, 405},
        {"25P02", 500, 500},
        {"28000", 403, 403},
        {"28P01", 403, 403},
        {"0L000", 403, 403},
        {"0P000", 403, 403},
        {"08006", 503, 503},
        {"09000", 500, 500},
        {"2D000", 500, 500},
        {"38000", 500, 500},
        {"39000", 500, 500},
        {"3B000", 500, 500},
        {"40001", 500, 500},
        {"40P01", 500, 500},
        {"53100", 503, 503},
        {"53400", 500, 500},
        {"54000", 500, 500},
        {"55P03", 500, 500},
        {"57014", 500, 500},
        {"57P01", 503, 503},
        {"58030", 500, 500},
        {"F0000", 500, 500},
        {"HV000", 500, 500},
        {"XX000", 500, 500},
        {"PT402", 402, 402},
        {"PT404", 404, 404},
        {"PT409", 409, 409},
        {"PT599", 599, 599},
        {"PT4x2", 500, 500},
        {"PT099", 500, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + c.message);
        EXPECT_EQ(statusForSqlState(c.state, c.message, false), c.user);
        EXPECT_EQ(statusForSqlState(c.state, c.message, true), c.anonymous);
    }
}

TEST(RestErrorsTest, databaseErrorsKeepTheirFieldsAndAskForATokenOn401) {
    const auto answer = databaseErrorResponse(
        PgError("P0002", "Nie znaleziono zlecenia.", "order_not_found", {}), false);
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(json::parse(answer.body.toStdString()),
              json::parse(R"({"code":"P0002","details":"order_not_found","hint":null,)"
                          R"("message":"Nie znaleziono zlecenia."})"));
    EXPECT_EQ(header(answer, "WWW-Authenticate"), "<none>");

    const auto refused =
        databaseErrorResponse(PgError("42501", "permission denied", {}, "sign in"), true);
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(header(refused, "WWW-Authenticate"), "Bearer");
    EXPECT_EQ(json::parse(refused.body.toStdString()).at("hint"), "sign in");
}

TEST(RestErrorsTest, aPgrstRaiseChoosesStatusHeadersAndBody) {
    struct Case {
        const char* what;
        const char* message;
        const char* detail;
        int status;
        const char* body;
        const char* header;  // X-Reason, or <none>
    };
    const std::vector<Case> cases = {
        {"full control",
         R"({"code":"123","message":"Payment Required","details":"Quota exceeded","hint":"Upgrade"})",
         R"({"status":402,"headers":{"X-Reason":"quota"}})", 402,
         R"({"code":"123","details":"Quota exceeded","hint":"Upgrade","message":"Payment Required"})",
         "quota"},
        {"details and hint left out", R"({"code":"order_gone","message":"Nie ma zlecenia"})",
         R"({"status":404,"status_text":"Gone","headers":{}})", 404,
         R"({"code":"order_gone","details":null,"hint":null,"message":"Nie ma zlecenia"})",
         "<none>"},
        {"message not JSON", "plain words", R"({"status":404,"headers":{}})", 500,
         R"({"code":"PGRST121","details":"Invalid JSON value for MESSAGE: 'plain words'",)"
         R"("hint":"MESSAGE must be a JSON object with obligatory keys: 'code', 'message' and )"
         R"(optional keys: 'details', 'hint'.",)"
         R"("message":"Could not parse JSON in the \"RAISE SQLSTATE 'PGRST'\" error"})",
         "<none>"},
        {"message without code", R"({"message":"x"})", R"({"status":404,"headers":{}})", 500,
         nullptr, "<none>"},
        {"no detail", R"({"code":"1","message":"x"})", "", 500,
         R"({"code":"PGRST121","details":"DETAIL is missing in the RAISE statement",)"
         R"("hint":"DETAIL must be a JSON object with obligatory keys: 'status', 'headers' and )"
         R"(optional key: 'status_text'.",)"
         R"("message":"Could not parse JSON in the \"RAISE SQLSTATE 'PGRST'\" error"})",
         "<none>"},
        {"detail without headers", R"({"code":"1","message":"x"})", R"({"status":404})", 500,
         nullptr, "<none>"},
        {"status not a number", R"({"code":"1","message":"x"})", R"({"status":"404","headers":{}})",
         500, nullptr, "<none>"},
        {"header not text", R"({"code":"1","message":"x"})",
         R"({"status":404,"headers":{"X-Reason":1}})", 500, nullptr, "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto answer = databaseErrorResponse(PgError("PGRST", c.message, c.detail, {}), true);
        EXPECT_EQ(answer.status, c.status);
        const auto body = json::parse(answer.body.toStdString());
        if (c.body) {
            EXPECT_EQ(body, json::parse(c.body)) << answer.body.toStdString();
        } else {
            EXPECT_EQ(body.at("code"), "PGRST121") << answer.body.toStdString();
        }
        EXPECT_EQ(header(answer, "X-Reason"), c.header);
        EXPECT_EQ(header(answer, "Content-Type"), "application/json; charset=utf-8");
    }
}

}  // namespace
}  // namespace korvina::localbackend::rest
