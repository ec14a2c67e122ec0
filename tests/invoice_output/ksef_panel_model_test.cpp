// The KSeF TEST panel's checks of a document and its behaviour when the service is away.
#include "app/invoices/output/ksef_panel_model.h"

#include "app/core/backend/backend_client.h"
#include "app/platform/clock.h"
#include "tests/invoice_output/fa3_test_support.h"
#include "tests/support/backend_test_util.h"
#include "tests/support/test_http_server.h"
#include "tests/support/wait.h"

#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

namespace backend = core::backend;
using backend::test::CannedResponse;
using backend::test::TestHttpServer;
using namespace std::chrono_literals;

// Picks the texts of one step in their original order. Step 0 holds the parties and step 1 the
// lines.
QStringList messages(const QList<KsefTestIssue>& issues, int step) {
    QStringList out;
    for (const KsefTestIssue& i : issues)
        if (i.step == step) out.append(i.message);
    return out;
}

TEST(KsefTestChecks, partiesThenLinesThenTheExportChecks) {
    // No document means nothing to complain about, just as for a complete one.
    EXPECT_TRUE(checkBeforeKsefTest(std::nullopt).isEmpty());
    EXPECT_TRUE(checkBeforeKsefTest(fa3Invoice()).isEmpty());

    InvoiceDocument d = fa3Invoice();
    d.seller["nip"] = "";
    // A name of spaces counts as missing. The empty buyer NIP adds no message of its own to step
    // 0.
    d.buyer = json::object{{"name", " "}, {"address", "Kraków"}, {"nip", ""}};
    // The first line fails on its zero quantity, the second on a VAT rate other than 23%.
    d.lines = {fa3Line(0, 100, "23"), fa3Line(1000, 100, "zw")};
    const QList<KsefTestIssue> issues = checkBeforeKsefTest(d);
    EXPECT_EQ(messages(issues, 0),
              (QStringList{"Sprawdź NIP sprzedawcy.", "Uzupełnij nazwę nabywcy."}));
    const QStringList lines = messages(issues, 1);
    // A lower bound, since the export checks may add more messages after the two line checks.
    // Their general message about parties and lines must stay out, because the precise ones
    // already cover it.
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("Pozycja 1: sprawdź nazwę, jednostkę i ilość."));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Pozycja 2: KSeF TEST obsługuje tu VAT 23%")));
    EXPECT_FALSE(
        lines.contains(QStringLiteral("Uzupełnij poprawne dane sprzedawcy, nabywcy i pozycji.")));

    InvoiceDocument empty = fa3Invoice();
    empty.lines.clear();
    // value(0) gives an empty string on an empty list, so a missing message fails the comparison
    // and does not crash the test.
    EXPECT_EQ(messages(checkBeforeKsefTest(empty), 1).value(0),
              QStringLiteral("Dodaj przynajmniej jedną pozycję."));
}

// Signs the client in before each test, so the panel's requests can go out. The client is declared
// last because it is built from the server's address, the network manager and the clock.
struct KsefPanelOffline : ::testing::Test {
    void SetUp() override {
        (void)test::waitFor(client.auth().recoverSession(backend::test::sessionAnswer(
            QStringLiteral("t"), QStringLiteral("r"), clock.now().toSecsSinceEpoch())));
    }
    KsefTestPanelInputs inputs(const QUrl& base) {
        KsefTestPanelInputs in;
        in.backend = &client;
        // The space is deliberate: it shows whether the id gets encoded in the request path.
        in.companyId = QStringLiteral("c 1");
        in.serviceAddress = ksefTestServiceAddress(base);
        in.clock = &clock;
        return in;
    }
    TestHttpServer server{true};
    QNetworkAccessManager network;
    ManualClock clock;
    backend::BackendClient client{backend::BackendConfig{server.baseUrl(), "anon-key", 5s}, network,
                                  clock};
};

TEST_F(KsefPanelOffline, withoutAnHttpsAddressThePanelAsksNothing) {
    // A server that would answer, but at a plain http address. Opening and refreshing must send it
    // nothing and show no error.
    TestHttpServer plain;
    KsefTestPanelModel m(inputs(plain.baseUrl()));
    EXPECT_FALSE(m.serviceAvailable());
    test::waitFor(m.open());
    test::waitFor(m.refreshPressed());
    EXPECT_TRUE(plain.requests().isEmpty());
    EXPECT_EQ(m.errorMessage(), QString());
}

TEST_F(KsefPanelOffline, aSendWhoseAnswerIsLostStaysRegisteredAndIsCheckedLater) {
    // Answers are queued in the order open() asks for them: the settings first, then the state of
    // the demo invoice. A new request inside open() would need its own answer here.
    server.enqueue(CannedResponse::json(200, R"({"configured":true,"isDemo":true,"nip":"1"})"));
    server.enqueue(CannedResponse::json(200, R"({"state":"not_sent"})"));
    server.enqueue(CannedResponse::json(200, R"({"events":[]})"));
    KsefTestPanelModel m(inputs(server.baseUrl()));
    test::waitFor(m.open());
    ASSERT_EQ(m.errorMessage(), QString());
    // The company id travels as one encoded segment.
    EXPECT_EQ(server.requests().first().path, "/functions/v1/ksef-test/companies/c%201/settings");
    EXPECT_EQ(server.requests().at(1).path, "/functions/v1/ksef-test/companies/c%201/demo-invoice");
    m.setConfirmed(true);
    ASSERT_TRUE(m.canSend());
    CannedResponse cut;
    // The connection closes in the middle of the reply, so the panel cannot know whether the
    // invoice was accepted.
    cut.mode = CannedResponse::Mode::CloseMidReply;
    server.enqueue(cut);
    test::waitFor(m.send());
    // The doubtful send counts as registered: polling stays due and sending is blocked, so the
    // same invoice cannot go out twice while its fate is unknown.
    EXPECT_EQ(m.state(), QStringLiteral("registered"));
    EXPECT_EQ(m.errorMessage(),
              QStringLiteral("Brak potwierdzenia połączenia. Odśwież status; nie zakładaj, że "
                             "faktura nie została wysłana."));
    EXPECT_TRUE(m.pollPending());
    EXPECT_FALSE(m.canSend());
    // The last request is still the send itself, so nothing was retried or polled on its own.
    EXPECT_EQ(server.requests().last().body, R"({"demo_confirmed":true})");
}

}  // namespace
}  // namespace korvina::invoices
