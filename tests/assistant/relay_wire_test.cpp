// The relay's request and its reading of answers, against a recording HTTP server.
#include "app/assistant/business_ai.h"
#include "tests/assistant/wire_fixture.h"
#include "tests/support/wait.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace korvina::assistant {
namespace {

namespace be = core::backend;
using be::test::CannedResponse;
using test_support::kCompany;

// Awaits `call` and notes the code it failed with.
QCoro::Task<void> noteFailure(QCoro::Task<json::object> call, QString* code, bool* done) {
    // Exceptions other than AiServiceError are not caught and would leave `done` false. The flag
    // is set after the code, so a test that has seen `done` can read `code` at once.
    try {
        (void)co_await std::move(call);
    } catch (const AiServiceError& e) {
        *code = e.code();
    }
    *done = true;
}

class RelayWireTest : public test_support::WireTest {
protected:
    // The code the call fails with, or "" when it answers.
    QString failureOf(const json::object& payload = {}) {
        // The relay is a local, so the call has to finish inside waitFor, before the relay goes
        // out of scope.
        BusinessAiRelay relay(*state);
        try {
            (void)test::waitFor(callBusinessAi(relay, QStringLiteral("status"), payload));
            return {};
        } catch (const AiServiceError& e) {
            return e.code();
        }
    }
};

TEST_F(RelayWireTest, theBodyIsThePayloadThenActionCompanyAndAFreshRequestId) {
    // One answer for each of the two calls below.
    server.enqueue(CannedResponse::json(200, R"({"configured":true})"));
    server.enqueue(CannedResponse::json(200, R"({"configured":true})"));
    BusinessAiRelay relay(*state);
    // The payload brings its own "action" and "request_id" to show that the relay's values win:
    // "other" must reach the server as "manager", and "mine" must be replaced by a generated id.
    const json::object payload{{"report", "today"}, {"action", "other"}, {"request_id", "mine"}};
    (void)test::waitFor(callBusinessAi(relay, QStringLiteral("manager"), payload));
    (void)test::waitFor(callBusinessAi(relay, QStringLiteral("manager"), payload));
    ASSERT_EQ(server.requests().size(), 2);
    const be::test::RecordedRequest& first = server.requests()[0];
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.path, "/functions/v1/business-ai");
    EXPECT_EQ(first.header("authorization"), "Bearer token");
    QStringList ids;
    for (const auto& request : server.requests()) {
        const json::object body = json::parse(request.body.toStdString()).as_object();
        QStringList keys;
        for (const auto& entry : body)
            keys << QString::fromUtf8(entry.key().data(), entry.key().size());
        // JSON objects keep their insertion order, so "report" in first place shows that the
        // payload goes in before the relay's own fields.
        EXPECT_EQ(keys.first(), QStringLiteral("report"));
        EXPECT_EQ(body.at("action"), json::value("manager"));
        EXPECT_EQ(body.at("company_id"), json::value(kCompany.toStdString()));
        // Text that is no UUID, such as "mine", parses to a null QUuid, whose version is not
        // Random, so the version check also catches an id taken over from the payload.
        const QString id = QString::fromUtf8(body.at("request_id").as_string().c_str());
        const QUuid uuid = QUuid::fromString(id);
        EXPECT_EQ(uuid.version(), QUuid::Random) << id.toStdString();
        ids << id;
    }
    // The same payload sent twice still needs two ids, because the id belongs to the call and not
    // to its content.
    EXPECT_NE(ids[0], ids[1]);
}

TEST_F(RelayWireTest, answersAndFailuresBecomeCodes) {
    // An empty code means that the call must succeed. A text in "error" decides whatever the
    // status is, so 200 with "daily_limit" fails with that code. A null "error" counts as none:
    // 200 then succeeds and 400 falls back to temporarily_unavailable. A body that is not an
    // object gets the same fallback, even with status 200 or with a known code inside an array.
    const struct {
        CannedResponse answer;
        const char* code;
    } cases[] = {
        {CannedResponse::json(200, R"({"error":null,"configured":true})"), ""},
        {CannedResponse::json(200, R"({"error":"daily_limit"})"), "daily_limit"},
        {CannedResponse::json(403, R"({"error":"company_ai_disabled"})"), "company_ai_disabled"},
        {CannedResponse::json(400, R"({"error":null})"), "temporarily_unavailable"},
        {CannedResponse::json(502, R"(["company_ai_disabled"])"), "temporarily_unavailable"},
        {{500, {{"Content-Type", "text/plain"}}, "upstream failed"}, "temporarily_unavailable"},
        {CannedResponse::json(200, R"([])"), "temporarily_unavailable"},
    };
    for (const auto& c : cases) {
        server.enqueue(c.answer);
        EXPECT_EQ(failureOf(), QString::fromLatin1(c.code)) << c.answer.body.toStdString();
    }
}

TEST_F(RelayWireTest, theCallWaitsUpTo55SecondsInsteadOfTheUsualLimit) {
    server.enqueue({200, {}, {}, CannedResponse::Mode::NeverAnswer});
    BusinessAiRelay relay(*state);
    auto call = callBusinessAi(relay, QStringLiteral("status"));
    // The clock may move only once the request is under way, otherwise the 54 seconds would not
    // count against its limit.
    ASSERT_TRUE(server.waitForRequests(1));
    clock.advance(std::chrono::seconds(54));  // past the client's own 10 s
    QCoreApplication::processEvents();
    bool failed = false;
    QString code;
    auto watch = noteFailure(std::move(call), &code, &failed);
    // The clock is manual, so this real pause adds nothing to the limit; it only gives an early
    // failure the chance to show up.
    QTest::qWait(50);
    EXPECT_FALSE(failed);
    // 54 + 1 = 55 seconds, the moment at which the call has to give up.
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(test::waitUntil([&] { return failed; }));
    EXPECT_EQ(code, QStringLiteral("temporarily_unavailable"));
    EXPECT_EQ(aiErrorMessage(code),
              QStringLiteral("Nie udało się połączyć z asystentem. Sprawdź internet i spróbuj "
                             "ponownie."));
}

TEST_F(RelayWireTest, nothingIsSentWithoutTheAssistantOrASession) {
    // A member who may neither edit orders nor view statistics has no use of the assistant, and
    // the call ends with access_changed.
    state->change([](core::AppData& d) {
        d.member.memberRole = core::MemberRole::Worker;
        d.member.canEditOrders = false;
        d.member.canViewStatistics = false;
    });
    EXPECT_EQ(failureOf(), QStringLiteral("access_changed"));
    // The owner role comes back first, so that the next refusal is due to the missing session and
    // not to the member's rights.
    state->change([](core::AppData& d) { d.member.memberRole = core::MemberRole::Owner; });
    server.enqueue(CannedResponse::json(204, {}));  // the sign-out
    (void)test::waitFor(client->auth().signOut());
    // Signing out sends a request of its own, so the count is taken after it and must stay the
    // same through the refused call.
    const qsizetype sent = server.requests().size();
    EXPECT_EQ(failureOf(), QStringLiteral("unauthorized"));
    EXPECT_EQ(server.requests().size(), sent);
}

}  // namespace
}  // namespace korvina::assistant
