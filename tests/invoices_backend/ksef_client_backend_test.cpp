// The KSeF TEST client against the local backend's stand-in of the test environment, over
// its https listener: sending, following a document to its result, and taking the receipt.
#include "app/invoices/ksef_client.h"
#include "app/invoices/ksef_upo.h"
#include "app/invoices/output/fa3_xml_writer.h"
#include "app/invoices/purchase_list.h"

#include "app/base/json.h"
#include "app/base/uuid.h"
#include "app/core/backend/backend_client.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "tests/support/backend_clients.h"
#include "tests/support/local_backend.h"
#include "tests/support/test_http_server.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

namespace backend = core::backend;

// xmllint's verdict on a receipt against the official UPO schema: empty when it is valid.
QString upoSchemaProblem(const QByteArray& upo) {
    // Every way this can fail returns some text, a missing tool included, so a caller comparing
    // with an empty QString fails the test instead of passing unchecked.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty()) return QStringLiteral("xmllint not found (scripts/deps.sh)");
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("upo.xml")));
    // A short write counts as a failure. The file is closed before xmllint starts, so that no
    // bytes are still buffered when it reads, and the temporary directory lasts until this
    // function returns.
    if (!file.open(QIODevice::WriteOnly) || file.write(upo) != upo.size()) return "cannot write";
    file.close();
    QProcess process;
    // xmllint reports schema errors on stderr. Merging the channels is what puts them in the
    // readAll() text returned below.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(xmllint,
                  {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"),
                   QStringLiteral(KORVINA_UPO_SCHEMA), file.fileName()});
    // This is also false when the process could not be started, so that case gives the same text.
    if (!process.waitForFinished(60000)) return QStringLiteral("xmllint did not finish");
    return process.exitCode() == 0 ? QString() : QString::fromUtf8(process.readAll());
}

// Each call makes a new id and repeats everything else, so two invoices for one company differ
// only by id. The number is relied on elsewhere: a test cuts its P_2 element out of the XML and
// expects the same number in the receipt.
InvoiceDocument saleInvoice(const QString& companyId) {
    InvoiceDocument d;
    d.id = base::generateUuidV4();
    d.companyId = companyId;
    d.kind = QStringLiteral("invoice");
    d.state = QStringLiteral("issued");
    d.number = QStringLiteral("FV/0001/2026");
    d.issueDate = d.saleDate = QStringLiteral("2026-03-05");
    d.dueDate = QStringLiteral("2026-03-19");
    d.seller = json::object{{"name", "Lakiernia Korvina Sp. z o.o."},
                            {"address", "ul. Polna 1, 00-001 Warszawa"},
                            {"nip", "1234563218"}};
    d.buyer = json::object{{"name", "Stal-Bud S.A."},
                           {"address", "ul. Hutnicza 7, 30-001 Kraków"},
                           {"nip", "5260250274"}};
    d.lines = {InvoiceLine{.name = QStringLiteral("Malowanie proszkowe RAL 9005"),
                           .quantity = 2000,
                           .unit = QStringLiteral("szt."),
                           .price = 15000,
                           .vat = QStringLiteral("23")}};
    d.method = QStringLiteral("Przelew");
    return d;
}

class KsefClientBackend : public test::CompanyBackendTest {
protected:
    void SetUp() override {
        CompanyBackendTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the
        // lines below would still run.
        if (IsSkipped()) return;
        https = backend.trustedHttpsUrl();
        // A fatal failure in SetUp keeps the test body from running, so no test starts with ksef
        // still null.
        ASSERT_FALSE(https.isEmpty());
        client = test::signedInClient(backend, owner, network, clock, https);
        ksef = std::make_unique<KsefTestClient>(*client, ksefTestServiceAddress(https), company,
                                                clock);
    }

    // A test hook of the stand-in (service key only) under /test/companies/<id>/.
    void hook(const QByteArray& method, const QString& route, const QByteArray& body) {
        // Both placeholders are filled in one arg() call. With route "clock" the path ends in
        // /test/companies/<company>/clock.
        const auto answer = backend.call(
            method,
            QStringLiteral("functions/v1/ksef-test/test/companies/%1/%2").arg(company, route),
            backend.info().serviceKey, body, {{"Content-Type", "application/json"}});
        // ASSERT returns from hook() only. The calling test is marked failed but goes on to its
        // next line.
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    }
    // Moves the service's clock, not the fixture's ManualClock. Calls add up: after sending, one
    // step of 5 finds a document in "processing" and a second one finds it "accepted".
    void advance(int seconds) {
        hook("PUT", QStringLiteral("clock"),
             base::serializeJson(json::object{{"advanceSeconds", seconds}}));
    }
    // Sets the answer for one request to the route, after which the service answers for itself
    // again. Tests therefore call this before each request they want to shape. The object is taken
    // by value because the route is written into it.
    void nextAnswer(const QString& route, json::object answer) {
        answer["route"] = base::toJsonString(route);
        hook("PUT", QStringLiteral("next-answer"), base::serializeJson(answer));
    }

    // Runs the task to its end and gives the message of the AppError it threw. A task that
    // succeeds gives an empty string, so comparing with an expected message also catches a missing
    // error. Other exceptions pass through to gtest.
    template <typename T>
    QString failure(QCoro::Task<T> task) {
        try {
            (void)test::waitFor(std::move(task));
        } catch (const AppError& e) {
            return e.userMessage();
        }
        return {};
    }

    // A missing key or a value that is not a string gives an empty QString, so it shows as a
    // failed comparison and not as an exception, which is what at() would give.
    static QString text(const json::object& o, const char* key) {
        const json::value* v = o.if_contains(key);
        return v && v->is_string() ? base::toQString(v->as_string()) : QString();
    }

    ManualClock clock{QDateTime::currentDateTime()};
    QNetworkAccessManager network;
    QUrl https;
    std::shared_ptr<backend::BackendClient> client;
    // Declared last and so destroyed first, before the client and the clock it was given.
    std::unique_ptr<KsefTestClient> ksef;
};

TEST_F(KsefClientBackend, aDemoDocumentIsSentFollowedToAcceptedAndItsReceiptValidates) {
    const KsefTestSettings demo = test::waitFor(ksef->createDemoIdentity());
    EXPECT_TRUE(demo.configured);
    EXPECT_TRUE(demo.isDemo);
    // Must be an ASSERT, since the NIP is dereferenced below.
    ASSERT_TRUE(demo.nip.has_value());
    // Pins the service's day, which becomes part of the KSeF number checked below.
    hook("PUT", QStringLiteral("clock"), R"({"now":"2026-03-05T10:00:00.000Z"})");

    const json::object sent = test::waitFor(ksef->send("demo-invoice"));
    EXPECT_EQ(text(sent, "state"), QStringLiteral("submitted"));
    // A document already on its way is not taken twice.
    EXPECT_EQ(failure(ksef->send("demo-invoice")),
              QStringLiteral("Nie potwierdzono operacji (409). Sprawdź konfigurację i odśwież "
                             "status przed kolejną próbą."));
    advance(5);
    EXPECT_EQ(text(test::waitFor(ksef->readStatus("demo-invoice")), "state"),
              QStringLiteral("processing"));
    advance(5);
    // Ten seconds after sending in total, which is past "processing".
    const json::object accepted = test::waitFor(ksef->readStatus("demo-invoice"));
    EXPECT_EQ(text(accepted, "state"), QStringLiteral("accepted"));
    EXPECT_EQ(accepted.at("upoAvailable"), json::value(true));
    const QString number = text(accepted, "ksefNumber");
    // The number starts with the NIP and the pinned day: for NIP 1234563218 it would begin
    // 1234563218-20260305-. The rest is left open.
    ASSERT_TRUE(number.startsWith(*demo.nip + QStringLiteral("-20260305-")))
        << number.toStdString();

    // Sending and status take the demo key itself, but the receipt is asked for by the document id
    // derived from it.
    const QByteArray upo = test::waitFor(ksef->downloadUpo(ksefDemoDocumentId("demo-invoice")));
    EXPECT_EQ(upoSchemaProblem(upo), QString());
    const UpoSummary summary = parseUpoSummary(upo, number);
    EXPECT_EQ(summary.ksefNumber, number);
    EXPECT_EQ(summary.invoiceNumber, QStringLiteral("DEMO/1/2026"));
    EXPECT_EQ(summary.recipient, QStringLiteral("Ministerstwo Finansów"));
    EXPECT_FALSE(summary.acceptedAt.isEmpty());

    // With neither a document nor a cursor this is the newest page for the whole company.
    const KsefHistoryPage history = test::waitFor(ksef->history(std::nullopt, std::nullopt));
    QStringList events;
    for (const json::object& e : history.events) events.append(text(e, "event"));
    // Newest first. The refused second send has left no event of its own.
    EXPECT_EQ(events,
              (QStringList{"upo_ready", "accepted", "processing", "submitted", "registered"}));
}

TEST_F(KsefClientBackend, theProgramsXmlIsAcceptedAndABrokenOneRefusedWithTheServicesMessage) {
    (void)test::waitFor(ksef->saveConnection(QStringLiteral(" 1234563218 "), QStringLiteral("t")));
    // Its seller has the same NIP as the connection saved above, where it was passed with blanks
    // around it.
    const InvoiceDocument good = saleInvoice(company);
    InvoiceDocument broken = saleInvoice(company);
    const QString goodXml = buildFa3Xml(good, QDateTime::currentDateTimeUtc(), true);
    QString brokenXml = buildFa3Xml(broken, QDateTime::currentDateTimeUtc(), true);
    // The match is on the exact text, so it depends on how buildFa3Xml writes this element.
    brokenXml.replace(QStringLiteral("<P_2>FV/0001/2026</P_2>"), QString());
    ASSERT_NE(brokenXml, goodXml);
    // The XML is stored under the invoice's id before sending, because send() is given only the
    // document's path and not its content.
    hook("PUT", QStringLiteral("invoices/%1/prepared-xml").arg(good.id), goodXml.toUtf8());
    hook("PUT", QStringLiteral("invoices/%1/prepared-xml").arg(broken.id), brokenXml.toUtf8());

    (void)test::waitFor(ksef->send(ksefDocumentPath(good.id)));
    (void)test::waitFor(ksef->send(ksefDocumentPath(broken.id)));
    // Both documents are already sent, so one step takes each of them to its result.
    advance(10);
    const json::object accepted = test::waitFor(ksef->readStatus(ksefDocumentPath(good.id)));
    EXPECT_EQ(text(accepted, "state"), QStringLiteral("accepted"))
        << base::serializeJson(accepted).toStdString();
    const json::object refused = test::waitFor(ksef->readStatus(ksefDocumentPath(broken.id)));
    EXPECT_EQ(text(refused, "state"), QStringLiteral("rejected"));
    EXPECT_EQ(refused.at("code"), json::value(430));
    // Naming P_2 ties the refusal to the element that was removed, and not to some other defect in
    // the XML.
    EXPECT_TRUE(text(refused, "description").contains(QStringLiteral("P_2")))
        << text(refused, "description").toStdString();
    EXPECT_FALSE(text(refused, "action").isEmpty());
    EXPECT_EQ(refused.at("upoAvailable"), json::value(false));

    // The receipt names the invoice as the sent XML did.
    const QByteArray upo = test::waitFor(ksef->downloadUpo(good.id));
    EXPECT_EQ(upoSchemaProblem(upo), QString());
    EXPECT_EQ(parseUpoSummary(upo, text(accepted, "ksefNumber")).invoiceNumber,
              QStringLiteral("FV/0001/2026"));
    // Only its own document's history is asked for.
    const KsefHistoryPage history = test::waitFor(ksef->history(broken.id, std::nullopt));
    // first() needs a list that is not empty, hence the ASSERT.
    ASSERT_FALSE(history.events.isEmpty());
    // Events come newest first, so this is the broken invoice's final state. An accepted
    // document's history would start with "upo_ready".
    EXPECT_EQ(text(history.events.first(), "event"), QStringLiteral("rejected"));
}

TEST_F(KsefClientBackend, olderHistoryPagesFollowTheCursorAsSent) {
    (void)test::waitFor(ksef->createDemoIdentity());
    for (const char* key : {"demo-invoice", "demo-partial", "demo-correction"})
        (void)test::waitFor(ksef->send(key));
    // No status is read halfway, yet "processing" still counts among the steps of each document
    // below.
    advance(10);
    for (const char* key : {"demo-invoice", "demo-partial", "demo-correction"})
        EXPECT_EQ(text(test::waitFor(ksef->readStatus(key)), "state"), QStringLiteral("accepted"));

    // 15 steps: registered, submitted, processing, accepted and upo_ready of each.
    const KsefHistoryPage first = test::waitFor(ksef->history(std::nullopt, std::nullopt));
    // Three documents with five steps each make 15: ten on this page and five on the next.
    ASSERT_EQ(first.events.size(), 10);
    ASSERT_TRUE(first.nextCursor.has_value());
    // The cursor holds "+" and "|", which reach the service only when encoded.
    EXPECT_TRUE(first.nextCursor->contains(QLatin1Char('+')));
    // The cursor goes back unchanged, as received.
    const KsefHistoryPage older = test::waitFor(ksef->history(std::nullopt, first.nextCursor));
    EXPECT_EQ(older.events.size(), 5);
    // A page without a cursor is the last one, and its last event is the oldest of all.
    EXPECT_FALSE(older.nextCursor.has_value());
    EXPECT_EQ(text(older.events.last(), "event"), QStringLiteral("registered"));
}

TEST_F(KsefClientBackend, aRedirectIsRefusedAndItsTargetNeverSeesTheToken) {
    backend::test::TestHttpServer elsewhere{true};
    for (int status : {301, 302, 307, 308}) {
        // Set again for each status, as one prepared answer serves one request.
        nextAnswer(QStringLiteral("settings"),
                   json::object{
                       {"status", status},
                       {"headers",
                        json::object{{"Location", elsewhere.baseUrl().toString().toStdString()}}}});
        // The message carries the redirect's own status, such as (302), which shows that it was
        // taken as the final answer and not followed.
        EXPECT_EQ(failure(ksef->readSettings()),
                  QStringLiteral("Nie potwierdzono operacji (%1). Sprawdź konfigurację i "
                                 "odśwież status przed kolejną próbą.")
                      .arg(status));
    }
    // Checked after the loop, so it covers all four statuses.
    EXPECT_TRUE(elsewhere.requests().isEmpty());
    // And a plain address never gets a request carrying the token.
    KsefTestClient inClear(*client, ksefTestServiceAddress(backend.clientConfig().baseUrl), company,
                           clock);
    // This refusal is about the address, and its text has no status in it.
    EXPECT_EQ(failure(inClear.readSettings()),
              QStringLiteral("Połączenie z usługą KSeF TEST wymaga HTTPS."));
}

TEST_F(KsefClientBackend, aMalformedOrOversizedReceiptIsRefusedWithItsMessage) {
    // A new id with no receipt stored for it. The prepared answers below stand in for one, and the
    // last request relies on there being none.
    const QString id = base::generateUuidV4();
    const QString route = QStringLiteral("invoices/%1/upo").arg(id);
    const QByteArray valid =
        "<Potwierdzenie><NazwaPodmiotuPrzyjmujacego>MF</NazwaPodmiotuPrzyjmujacego>"
        "<NumerKSeFDokumentu>N-1</NumerKSeFDokumentu><NumerFaktury>F/1</NumerFaktury>"
        "<DataNadaniaNumeruKSeF>2026-03-05</DataNadaniaNumeruKSeF></Potwierdzenie>";
    // Exactly the limit is taken; one byte more is refused and says so.
    nextAnswer(route, json::object{{"body", valid.toStdString()}, {"padTo", kMaxUpoBytes}});
    const QByteArray atLimit = test::waitFor(ksef->downloadUpo(id));
    EXPECT_EQ(atLimit.size(), kMaxUpoBytes);
    // The padded receipt still parses, so the limit is tested on a readable document.
    EXPECT_EQ(parseUpoSummary(atLimit, QStringLiteral("N-1")).invoiceNumber, QStringLiteral("F/1"));
    nextAnswer(route, json::object{{"body", valid.toStdString()}, {"padTo", kMaxUpoBytes + 1}});
    // Here the download itself refuses, before any parsing.
    EXPECT_EQ(failure(ksef->downloadUpo(id)),
              QStringLiteral("Dokument UPO jest większy niż 2 000 000 bajtów."));

    nextAnswer(route, json::object{{"body", "<!doctype x [<!ENTITY e \"x\">]><x>&e;</x>"}});
    // Download and parsing form one statement. The inner catch checks the message and throws
    // again, because EXPECT_THROW must still see the exception to check its type.
    EXPECT_THROW(
        {
            try {
                (void)parseUpoSummary(test::waitFor(ksef->downloadUpo(id)), QStringLiteral("N-1"));
            } catch (const AppError& e) {
                EXPECT_EQ(e.userMessage(), QStringLiteral("Nieobsługiwany dokument UPO."));
                throw;
            }
        },
        AppError);
    // Cut off inside an element. This case is told apart by its type, UpoSyntaxError, and not by a
    // message.
    nextAnswer(route, json::object{{"body", "<Potwierdzenie><NumerKSeFDokumentu>N-1"}});
    EXPECT_THROW((void)parseUpoSummary(test::waitFor(ksef->downloadUpo(id)), QStringLiteral("N-1")),
                 UpoSyntaxError);
    // No stored receipt: the service's refusal.
    EXPECT_EQ(failure(ksef->downloadUpo(id)),
              QStringLiteral("Nie potwierdzono operacji (404). Sprawdź konfigurację i odśwież "
                             "status przed kolejną próbą."));
}

TEST_F(KsefClientBackend, purchasesArePagedAndAPickedOneIsSavedOnlyWhenAsked) {
    auto state = openPurchaseListState(clock);
    // Captures the fixture, so it may be used only while the test runs. It hands each request body
    // to the client unchanged.
    const PurchaseRequester send = [this](json::object body) { return ksef->purchases(body); };
    // Not connected yet: the service's own words.
    test::waitFor(queryPurchases(state, send, clock));
    // A failed query leaves its message in the state and does not throw, so failure() is not
    // needed here.
    EXPECT_EQ(state->errorText, QStringLiteral("Najpierw podłącz uprawnienia TEST."));

    (void)test::waitFor(ksef->createDemoIdentity());
    test::waitFor(queryPurchases(state, send, clock));
    EXPECT_FALSE(state->errorText);
    ASSERT_EQ(state->invoices.size(), 2);
    EXPECT_TRUE(state->hasMore);
    // Page to ask for next: 1 after the first query, which returned two rows with more to come,
    // and back to 0 after the last page.
    EXPECT_EQ(state->page, 1);
    EXPECT_TRUE(purchaseRowTitle(state->invoices[0]).endsWith(QStringLiteral(" · 123.00 PLN")));
    test::waitFor(queryPurchases(state, send, clock));
    ASSERT_EQ(state->invoices.size(), 1) << "the next page replaces the rows";
    EXPECT_FALSE(state->hasMore);
    EXPECT_EQ(state->page, 0);

    QString asked;
    QList<QPair<QString, QByteArray>> saved;
    PurchaseDownloadSteps steps;
    bool answer = false;
    // The steps are coroutines whose captures live in the lambda objects, so steps must outlive
    // each download. Because answer is captured by reference, changing it later changes the reply
    // without a new lambda.
    steps.confirm = [&](QString text) -> QCoro::Task<bool> {
        asked = text;
        co_return answer;
    };
    // The path returned here is the one the snack shows after "Zapisano: ".
    steps.save = [&](QString name, QByteArray bytes) -> QCoro::Task<QString> {
        saved.append({name, bytes});
        co_return QStringLiteral("/tmp/") + name;
    };
    QString snack;
    steps.showSnack = [&](QString s) { snack = s; };
    // A copy, used for both downloads and as the base of the unknown row.
    const json::object row = state->invoices[0];
    test::waitFor(downloadPurchaseXml(state, send, row, steps));
    EXPECT_TRUE(asked.startsWith(QStringLiteral("Hurtownia Proszków TEST Sp. z o.o.\nFZ/")))
        << asked.toStdString();
    // The question was asked, but answer was false, so the save step was never reached.
    EXPECT_TRUE(saved.isEmpty()) << "\"Zamknij\" saves nothing";
    answer = true;
    test::waitFor(downloadPurchaseXml(state, send, row, steps));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved[0].first.startsWith(QStringLiteral("zakup_TEST_5260250274-")));
    EXPECT_TRUE(saved[0].second.startsWith("<?xml"));
    EXPECT_EQ(snack, QStringLiteral("Zapisano: /tmp/") + saved[0].first);

    // Only the KSeF number differs from a row that has just been saved, and answer is still true,
    // so it is the number that makes this download fail.
    json::object unknown = row;
    unknown["ksefNumber"] = "nie-ma";
    test::waitFor(downloadPurchaseXml(state, send, unknown, steps));
    EXPECT_EQ(state->errorText,
              QStringLiteral("Nie pobrano XML TEST. Sprawdź uprawnienia odczytu firmy."));
    // The busy flag is cleared after a failure too.
    EXPECT_FALSE(state->busy);
}

}  // namespace
}  // namespace korvina::invoices
