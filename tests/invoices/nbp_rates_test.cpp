// The NBP rate lookup against a local server answering as the central bank's interface does.
#include "app/invoices/nbp_rates.h"

#include "app/base/json.h"
#include "app/core/backend/backend_error.h"
#include "app/invoices/invoice_error_messages.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "tests/support/test_http_server.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

using core::backend::test::CannedResponse;
using core::backend::test::TestHttpServer;
using namespace std::chrono_literals;

CannedResponse notFound() {
    CannedResponse r;
    r.status = 404;
    r.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
    r.body = "404 NotFound - Not Found - Brak danych";
    return r;
}

struct NbpServer : ::testing::Test {
    FinanceLookupClientFactory factory() {
        return [this] {
            return std::make_unique<FinanceLookupClient>(
                clock, FinanceLookupAddresses{server.baseUrl(), QUrl()});
        };
    }
    NbpRate fetch(const QString& currency, const QString& day) {
        const auto client = factory()();
        return test::waitFor(fetchNbpMidRate(*client, currency, day));
    }
    QString failure(const QString& currency, const QString& day) {
        try {
            (void)fetch(currency, day);
        } catch (...) {
            return mapInvoiceErrorMessage(std::current_exception());
        }
        return {};
    }
    TestHttpServer server;
    ManualClock clock{QDateTime(QDate(2024, 1, 8), QTime(9, 0))};
};

TEST_F(NbpServer, theWindowEndsTheDayBeforeAndTheNewestQuoteWins) {
    // Monday 8 January 2024: the window ends on Sunday, so Friday's table is the newest.
    server.enqueue(CannedResponse::json(
        200, R"({"table":"A","currency":"dolar amerykański","code":"USD","rates":[)"
             R"({"no":"250/A/NBP/2023","effectiveDate":"2023-12-27","mid":3.9432},)"
             R"({"no":"001/A/NBP/2024","effectiveDate":"2024-01-02","mid":3.9432},)"
             R"({"no":"004/A/NBP/2024","effectiveDate":"2024-01-05","mid":3.9850}]})"));
    EXPECT_EQ(fetch("USD", "2024-01-08"),
              (NbpRate{"USD", "2024-01-05", "004/A/NBP/2024", "3.985"}));
    const auto& r = server.requests().at(0);
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.path, "/api/exchangerates/rates/a/USD/2023-12-25/2024-01-07/");
    EXPECT_EQ(r.query, "format=json");

    // 2 January: the second half of December, whose last table wins even listed first.
    server.enqueue(CannedResponse::json(
        200, R"({"table":"A","code":"EUR","rates":[)"
             R"({"no":"252/A/NBP/2023","effectiveDate":"2023-12-29","mid":4.3480},)"
             R"({"no":"251/A/NBP/2023","effectiveDate":"2023-12-28","mid":4.3571},)"
             R"({"no":"243/A/NBP/2023","effectiveDate":"2023-12-18","mid":4.2500}]})"));
    EXPECT_EQ(fetch("EUR", "2024-01-02"),
              (NbpRate{"EUR", "2023-12-29", "252/A/NBP/2023", "4.348"}));
    EXPECT_EQ(server.requests().at(1).path,
              "/api/exchangerates/rates/a/EUR/2023-12-19/2024-01-01/");

    // Over a month's end (the worked example): 2026-03-10 asks from 2026-02-24 to 2026-03-09.
    server.enqueue(CannedResponse::json(
        200, R"({"rates":[{"no":"045/A/NBP/2026","effectiveDate":"2026-03-09","mid":4.25}]})"));
    EXPECT_EQ(fetch("CHF", "2026-03-10").rate, "4.25");
    EXPECT_EQ(server.requests().at(2).path,
              "/api/exchangerates/rates/a/CHF/2026-02-24/2026-03-09/");
}

TEST_F(NbpServer, refusalsNoQuotesAndMalformedAnswersFailWithTheirMessages) {
    server.enqueue(notFound());
    EXPECT_EQ(failure("EUR", "2024-01-08"), "Nie udało się pobrać kursu NBP.");
    CannedResponse badRange = notFound();
    badRange.status = 400;
    badRange.body = "400 BadRequest - Błędny zakres dat / Invalid date range";
    server.enqueue(badRange);
    EXPECT_EQ(failure("EUR", "2024-01-08"), "Nie udało się pobrać kursu NBP.");
    server.enqueue(CannedResponse::json(200, R"({"table":"A","code":"EUR","rates":[]})"));
    EXPECT_EQ(failure("EUR", "2024-01-08"), "Brak notowania.");

    // A bot-protection page, bytes that are not UTF-8, a quote without its rate: the general
    // sentence of a malformed reply.
    const QString malformed =
        mapInvoiceErrorMessage(std::make_exception_ptr(base::JsonError("malformed")));
    for (const QByteArray& body :
         {QByteArray("<html>Request rejected</html>"),
          QByteArray("{\"rates\":[{\"no\":\"1\",\"effectiveDate\":\"2024-01-05\",\"mid\":1}],"
                     "\"currency\":\"\xff\"}"),
          QByteArray(R"({"rates":[{"no":"001/A/NBP/2024","effectiveDate":"2024-01-05"}]})")}) {
        server.enqueue(CannedResponse::json(200, body));
        EXPECT_EQ(failure("EUR", "2024-01-08"), malformed) << body.constData();
    }
    EXPECT_EQ(server.requests().size(), 6);
}

TEST_F(NbpServer, otherCurrenciesFailWithoutARequest) {
    for (const char* code : {"PLN", "JPY", "eur", ""}) {
        EXPECT_EQ(failure(code, "2024-01-08"), "Nieobsługiwana waluta.") << code;
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(NbpServer, aLateAnswerTimesOutOnTheClock) {
    CannedResponse hang;
    hang.mode = CannedResponse::Mode::NeverAnswer;
    server.enqueue(hang);
    const auto client = factory()();
    auto task = fetchNbpMidRate(*client, "EUR", "2024-01-08");
    ASSERT_TRUE(server.waitForRequests(1));
    clock.advance(19s);
    EXPECT_FALSE(task.isReady());
    clock.advance(1s);
    try {
        (void)test::waitFor(std::move(task));
        ADD_FAILURE() << "no time-out";
    } catch (const core::backend::BackendError& e) {
        EXPECT_EQ(e.kind(), core::backend::ErrorKind::Timeout);
    }
}

TEST_F(NbpServer, theToolShowsTheRateOrTheMessageAndDropsLateResults) {
    auto tool = openNbpRateTool(clock);
    EXPECT_EQ(tool->currency, "EUR");
    EXPECT_EQ(tool->day, QDate(2024, 1, 8));
    EXPECT_FALSE(tool->busy);

    server.enqueue(CannedResponse::json(
        200, R"({"rates":[{"no":"004/A/NBP/2024","effectiveDate":"2024-01-05","mid":4.3640}]})"));
    test::waitFor(fetchNbpRateForTool(tool, factory()));
    ASSERT_TRUE(tool->rate);
    EXPECT_EQ(tool->rate->rate, "4.364");
    EXPECT_TRUE(tool->message.isEmpty());
    EXPECT_FALSE(tool->busy);

    server.enqueue(notFound());
    test::waitFor(fetchNbpRateForTool(tool, factory()));
    EXPECT_FALSE(tool->rate);
    EXPECT_EQ(tool->message, "Nie udało się pobrać kursu NBP.");

    // The dialog closes while the lookup runs: its answer is not kept.
    server.enqueue(CannedResponse::json(
        200, R"({"rates":[{"no":"004/A/NBP/2024","effectiveDate":"2024-01-05","mid":4.3640}]})"));
    auto running = fetchNbpRateForTool(tool, factory());
    EXPECT_TRUE(tool->busy);
    tool->shown = false;
    test::waitFor(std::move(running));
    EXPECT_FALSE(tool->rate);
    EXPECT_EQ(tool->message, "Nie udało się pobrać kursu NBP.");
}

TEST(NbpRateTool, theDayStaysBetween2020AndToday) {
    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(8, 0))};
    auto tool = openNbpRateTool(clock);
    const NbpDayRange range = nbpDayRange(clock);
    EXPECT_EQ(range.first, QDate(2020, 1, 1));
    EXPECT_EQ(range.last, QDate(2026, 3, 10));
    pickNbpDay(*tool, QDate(2020, 1, 1), clock);
    EXPECT_EQ(tool->day, QDate(2020, 1, 1));
    for (const std::optional<QDate>& refused :
         {std::optional<QDate>(), std::optional(QDate(2019, 12, 31)),
          std::optional(QDate(2026, 3, 11))}) {
        pickNbpDay(*tool, refused, clock);
        EXPECT_EQ(tool->day, QDate(2020, 1, 1));
    }
}

}  // namespace
}  // namespace korvina::invoices
