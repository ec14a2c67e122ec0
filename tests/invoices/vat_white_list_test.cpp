// The VAT white-list check against a local server answering as the ministry's interface does,
// and the tool's log of checks.
#include "app/invoices/vat_white_list.h"

#include "app/base/json.h"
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

constexpr const char* kNip = "1234563218";
constexpr const char* kAccount = "90249000050247256316596736";

QByteArray subjectAnswer(const char* nip, const char* requestId = "d2n10-84df1a1") {
    return QByteArray(R"({"result":{"subject":{"name":"ABC Jan Nowak","nip":")") + nip +
           R"(","statusVat":"Czynny","accountNumbers":[")" + kAccount +
           R"("]},"requestDateTime":"19-11-2019 14:58:49","requestId":")" + requestId + R"("}})";
}

struct WhiteListServer : ::testing::Test {
    FinanceLookupClientFactory factory() {
        return [this] {
            return std::make_unique<FinanceLookupClient>(
                clock, FinanceLookupAddresses{QUrl(), server.baseUrl()});
        };
    }
    VatWhiteListResult check(const QString& nip) {
        const auto client = factory()();
        return test::waitFor(checkVatWhiteList(*client, nip, QStringLiteral("2026-01-15")));
    }
    QString failure(const QString& nip) {
        try {
            (void)check(nip);
        } catch (...) {
            return mapInvoiceErrorMessage(std::current_exception());
        }
        return {};
    }
    TestHttpServer server;
    ManualClock clock{QDateTime(QDate(2026, 1, 15), QTime(9, 0))};
};

TEST_F(WhiteListServer, aTaxNumberTypedAnyWayGoesOutAsItsTenDigits) {
    for (const char* typed :
         {"123-456-32-18", " 123 456 32 18 ", "PL1234563218", "pl 123-456-32-18"}) {
        server.enqueue(CannedResponse::json(200, subjectAnswer(kNip)));
        const VatWhiteListResult r = check(typed);
        EXPECT_EQ(r.nip, kNip);
        const auto& sent = server.requests().last();
        EXPECT_EQ(sent.method, "GET");
        EXPECT_EQ(sent.path, "/api/search/nip/1234563218") << typed;
        EXPECT_EQ(sent.query, "date=2026-01-15");
        EXPECT_EQ(sent.header("accept"), "application/json");
    }
}

TEST_F(WhiteListServer, aHitGivesTheSubjectAndAMissOrAnotherSubjectIsUnconfirmed) {
    server.enqueue(CannedResponse::json(200, subjectAnswer(kNip)));
    const VatWhiteListResult hit = check(kNip);
    EXPECT_EQ(hit.date, "2026-01-15");
    EXPECT_EQ(hit.name, "ABC Jan Nowak");
    EXPECT_EQ(hit.statusVat, "Czynny");
    EXPECT_EQ(hit.requestId, "d2n10-84df1a1");
    EXPECT_EQ(hit.accountNumbers, QStringList{kAccount});

    // A subject with no name, status or accounts still counts, with those empty.
    server.enqueue(CannedResponse::json(
        200, R"({"result":{"subject":{"nip":"1234563218","name":null},"requestId":"x1"}})"));
    const VatWhiteListResult bare = check(kNip);
    EXPECT_TRUE(bare.name.isEmpty());
    EXPECT_TRUE(bare.accountNumbers.isEmpty());

    for (
        const QByteArray& body :
        {QByteArray(
             R"({"result":{"subject":null,"requestDateTime":"19-11-2019 14:58:49","requestId":"d2n10-84df1a1"}})"),
         subjectAnswer("5260250274"), subjectAnswer(kNip, ""), QByteArray(R"({"result":null})"),
         QByteArray("{}")}) {
        server.enqueue(CannedResponse::json(200, body));
        EXPECT_EQ(failure(kNip), "Brak potwierdzonego wyniku w wykazie VAT.") << body.constData();
    }
}

TEST_F(WhiteListServer, errorAnswersOversizedAndMalformedBodiesFail) {
    server.enqueue(CannedResponse::json(
        400,
        R"({"code":"WL-113","message":"Pole 'NIP' ma nieprawidłową długość. Wymagane 10 znaków (111111111)."})"));
    EXPECT_EQ(failure(kNip), "Wykaz VAT jest niedostępny. Nie potwierdzono kontrahenta.");
    server.enqueue(CannedResponse::json(429, R"({"code":"WL-191","message":"Limit"})"));
    EXPECT_EQ(failure(kNip), "Wykaz VAT jest niedostępny. Nie potwierdzono kontrahenta.");
    QByteArray big = subjectAnswer(kNip);
    big.insert(1, QByteArray(1000001 - big.size(), ' '));
    server.enqueue(CannedResponse::json(200, big));
    EXPECT_EQ(failure(kNip), "Wykaz VAT jest niedostępny. Nie potwierdzono kontrahenta.");

    const QString malformed =
        mapInvoiceErrorMessage(std::make_exception_ptr(base::JsonError("malformed")));
    for (
        const QByteArray& body :
        {QByteArray("<html>captcha</html>"), QByteArray("[1]"),
         QByteArray(
             R"({"result":{"subject":{"nip":"1234563218","accountNumbers":[1]},"requestId":"x"}})")}) {
        server.enqueue(CannedResponse::json(200, body));
        EXPECT_EQ(failure(kNip), malformed) << body.constData();
    }
}

TEST_F(WhiteListServer, anInvalidTaxNumberSendsNothing) {
    for (const char* typed : {"1234563219", "123456321", "", "PL"}) {
        EXPECT_EQ(failure(typed), "Sprawdź NIP.") << typed;
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(VatWhiteList, anAccountMatchesWhateverItsSpacingAndCountryPrefix) {
    VatWhiteListResult r;
    r.accountNumbers = {QStringLiteral("61109010140000071219812874"),
                        QStringLiteral("PL 90 2490 0005 0247 2563 1659 6736")};
    const struct {
        const char* account;
        bool found;
    } cases[] = {
        {"PL 90 2490 0005 0247 2563 1659 6736", true}, {"90249000050247256316596736", true},
        {"pl90249000050247256316596736", true},        {"61 1090 1014 0000 0712 1981 2874", true},
        {"PL61109010140000071219812875", false},       {"PLPL61109010140000071219812874", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isAccountOnWhiteList(r, c.account), c.found) << c.account;
    EXPECT_FALSE(isAccountOnWhiteList(VatWhiteListResult{}, kAccount));
}

TEST(VatWhiteList, theLogKeepsTheNewest100OldestFirst) {
    json::array log;
    for (int i = 0; i < 100; ++i) log.emplace_back(json::object{{"requestId", i}});
    const json::value stored = log;
    const json::array next = appendVatCheck(&stored, json::object{{"requestId", 100}});
    ASSERT_EQ(next.size(), 100u);
    EXPECT_EQ(next.front().as_object().at("requestId"), json::value(1));
    EXPECT_EQ(next.back().as_object().at("requestId"), json::value(100));
    EXPECT_EQ(appendVatCheck(nullptr, json::object{{"a", 1}}).size(), 1u);
    const json::value notAList = "x";
    EXPECT_EQ(appendVatCheck(&notAList, json::object{{"a", 1}}).size(), 1u);
}

// The tool against the server, with the settings kept in memory.
struct WhiteListTool : WhiteListServer {
    VatCheckLog log() {
        return {[this]() -> QCoro::Task<json::object> {
                    json::object copy = settings;
                    co_return copy;
                },
                [this](json::object changes) -> QCoro::Task<void> {
                    if (failStoring) throw AppError(QStringLiteral("Nie zapisano ustawień."));
                    for (auto& kv : changes) settings[kv.key()] = kv.value();
                    co_return;
                }};
    }
    void run(const std::shared_ptr<VatWhiteListTool>& tool) {
        test::waitFor(runVatWhiteListCheck(tool, factory(), clock, log()));
    }
    const json::array& checks() const { return settings.at("vatChecks").as_array(); }
    WhiteListTool() { settings.emplace("sellerName", "Korvina"); }
    json::object settings;
    bool failStoring = false;
};

TEST_F(WhiteListTool, aCheckIsShownAndLoggedWithOrWithoutAnAccount) {
    auto tool = openVatWhiteListTool();
    tool->nip = QStringLiteral("123-456-32-18");
    server.enqueue(CannedResponse::json(200, subjectAnswer(kNip)));
    run(tool);
    EXPECT_EQ(*tool->message,
              "ABC Jan Nowak\nVAT: Czynny\nData: 2026-01-15\nIdentyfikator MF: d2n10-84df1a1");
    EXPECT_FALSE(tool->busy);

    tool->account = QStringLiteral("  PL 90 2490 0005 0247 2563 1659 6736 ");
    server.enqueue(CannedResponse::json(200, subjectAnswer(kNip)));
    run(tool);
    EXPECT_TRUE(tool->message->endsWith("\nRachunek: widnieje w zwróconym wykazie"));

    tool->account = QStringLiteral("61109010140000071219812874");
    server.enqueue(CannedResponse::json(200, subjectAnswer(kNip)));
    run(tool);
    EXPECT_TRUE(tool->message->endsWith(
        "\nRachunek: nie występuje w zwróconym wykazie — wymaga wyjaśnienia"));

    ASSERT_TRUE(settings.contains("vatChecks")) << base::serializeJson(settings).constData();
    EXPECT_EQ(settings.at("sellerName"), json::value("Korvina"));
    ASSERT_EQ(checks().size(), 3u);
    EXPECT_EQ(
        base::serializeJson(checks()[0]),
        R"({"nip":"1234563218","date":"2026-01-15","requestId":"d2n10-84df1a1","status":"Czynny","account":"","accountFound":null})");
    EXPECT_EQ(checks()[1].as_object().at("account"),
              json::value("PL 90 2490 0005 0247 2563 1659 6736"));
    EXPECT_EQ(checks()[1].as_object().at("accountFound"), json::value(true));
    EXPECT_EQ(checks()[2].as_object().at("accountFound"), json::value(false));
}

TEST_F(WhiteListTool, anInvalidAccountOrAFailedLogShowsOnlyTheError) {
    auto tool = openVatWhiteListTool();
    tool->nip = QString::fromLatin1(kNip);
    tool->account = QStringLiteral("PL 90 2490 0005 0247 2563 1659 6737");
    run(tool);
    EXPECT_EQ(*tool->message, "Sprawdź numer rachunku.");
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(settings.contains("vatChecks"));

    tool->account.clear();
    failStoring = true;
    server.enqueue(CannedResponse::json(200, subjectAnswer(kNip)));
    run(tool);
    EXPECT_EQ(*tool->message, "Nie zapisano ustawień.");
    EXPECT_FALSE(settings.contains("vatChecks"));
    EXPECT_FALSE(tool->busy);
}

}  // namespace
}  // namespace korvina::invoices
