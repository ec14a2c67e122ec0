// The purchase list's period, answers and file names, on a recording requester.
#include "app/invoices/purchase_list.h"
#include "app/platform/clock.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

struct Requests {
    QList<json::object> sent;
    core::backend::HttpResponse answer;
    PurchaseRequester requester() {
        return [this](json::object body) -> QCoro::Task<core::backend::HttpResponse> {
            sent.append(body);
            co_return answer;
        };
    }
};

core::backend::HttpResponse reply(int status, const char* body) {
    core::backend::HttpResponse r;
    r.status = status;
    r.body = body;
    return r;
}

TEST(PurchaseList, thePeriodIsAtMost31WholeDaysAndTodaysEndIsNow) {
    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 30), Qt::UTC)};
    Requests requests;
    requests.answer = reply(200, R"({"environment":"TEST","invoices":[],"hasMore":false})");
    auto state = openPurchaseListState(clock);
    EXPECT_EQ(state->from, clock.now().addDays(-7));

    state->from = clock.now().addDays(1);
    test::waitFor(queryPurchases(state, requests.requester(), clock));
    EXPECT_EQ(state->errorText, QStringLiteral("Wybierz okres do 31 dni."));
    EXPECT_TRUE(requests.sent.isEmpty());

    state->from = clock.now().addDays(-32);
    test::waitFor(queryPurchases(state, requests.requester(), clock));
    EXPECT_EQ(state->errorText, QStringLiteral("Wybierz okres do 31 dni."));
    EXPECT_TRUE(requests.sent.isEmpty());

    state->from = clock.now().addDays(-31).addSecs(-5 * 3600);
    pickPurchasePeriodDay(*state, false, QDate(2026, 3, 10));
    EXPECT_EQ(state->to.time(), QTime(23, 59, 59));
    test::waitFor(queryPurchases(state, requests.requester(), clock));
    EXPECT_FALSE(state->errorText);
    ASSERT_EQ(requests.sent.size(), 1);
    EXPECT_EQ(requests.sent[0].at("to").as_string(), "2026-03-10T09:30:00.000Z")
        << "a Do day of today is sent as the current time";
    EXPECT_EQ(requests.sent[0].at("page").as_int64(), 0);
}

TEST(PurchaseList, onlyATestAnswerWithAListReplacesTheRows) {
    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 30))};
    Requests requests;
    auto state = openPurchaseListState(clock);
    requests.answer = reply(200, R"({"environment":"TEST","invoices":[{"invoiceNumber":"FZ/1",)"
                                 R"("grossAmount":"10.00","currency":"PLN","seller":"S",)"
                                 R"("ksefNumber":"K 1/2"}],"hasMore":"true"})");
    test::waitFor(queryPurchases(state, requests.requester(), clock));
    ASSERT_EQ(state->invoices.size(), 1);
    EXPECT_FALSE(state->hasMore) << "a text is not the value true";
    EXPECT_EQ(purchaseRowTitle(state->invoices[0]), QStringLiteral("FZ/1 · 10.00 PLN"));
    EXPECT_EQ(purchaseRowSubtitle(state->invoices[0]), QStringLiteral("S\nK 1/2"));

    const struct {
        core::backend::HttpResponse answer;
        const char* message;
    } failures[] = {
        {reply(200, R"({"environment":"PROD","invoices":[]})"),
         "Nieoczekiwane środowisko odpowiedzi."},
        {reply(502, R"({"detail":"KSeF TEST nie odpowiada."})"), "KSeF TEST nie odpowiada."},
        {reply(500, R"({})"), "Nie pobrano zakupów TEST."},
        {reply(200, "[1]"), "Nie udało się potwierdzić operacji. Odśwież dane i spróbuj ponownie."},
        {reply(200, "{\"environment\":\"TEST\",\"invoices\":[],\"x\":\"\xC3\x28\"}"),
         "Nie udało się potwierdzić operacji. Odśwież dane i spróbuj ponownie."},
    };
    for (const auto& f : failures) {
        requests.answer = f.answer;
        test::waitFor(queryPurchases(state, requests.requester(), clock));
        EXPECT_EQ(state->errorText, QString::fromUtf8(f.message));
        EXPECT_EQ(state->invoices.size(), 1) << "the rows shown stay";
        EXPECT_FALSE(state->busy);
    }
    EXPECT_EQ(purchaseXmlFileName(QStringLiteral("526-0250274 20260310/AB.c")),
              QStringLiteral("zakup_TEST_526-0250274_20260310_AB_c.xml"));
}

}  // namespace
}  // namespace korvina::invoices
