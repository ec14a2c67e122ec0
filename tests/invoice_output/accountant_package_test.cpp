// The accountant's package: which documents, its members read back with libzip, the service's
// receipts and archived XML checked and kept byte for byte, and every refusal.
#include "app/invoices/output/accountant_package.h"

#include "app/base/json.h"
#include "app/core/backend/backend_client.h"
#include "app/invoices/invoice_error_messages.h"
#include "app/invoices/output/fa3_xml_writer.h"
#include "app/invoices/output/invoice_csv_export.h"
#include "app/platform/app_error.h"
#include "tests/invoice_output/fa3_test_support.h"
#include "tests/invoice_output/package_test_support.h"
#include "tests/support/backend_clients.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_http_server.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

using core::backend::test::CannedResponse;
using core::backend::test::TestHttpServer;

const InvoicePeriod kMarch{QDate(2026, 3, 1), QDate(2026, 3, 31)};
const QDate kToday(2026, 4, 2);

InvoiceDocument document(int n, const char* issueDate, const char* kind = "invoice",
                         const char* state = "issued") {
    InvoiceDocument d = fa3Invoice();
    d.id = QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
    d.number = QStringLiteral("FV/%1/2026").arg(n);
    d.issueDate = QString::fromLatin1(issueDate);
    d.kind = QString::fromLatin1(kind);
    d.state = QString::fromLatin1(state);
    if (d.state == QLatin1String("draft")) d.number.clear();
    return d;
}

QString failureOf(const std::function<void()>& run) {
    try {
        run();
    } catch (...) {
        return mapInvoiceErrorMessage(std::current_exception());
    }
    return QStringLiteral("no failure");
}

TEST(AccountantPackage, takesTheIssuedInvoicesOfThePeriodOnly) {
    const QList<InvoiceDocument> all = {
        document(1, "2026-02-28"),
        document(2, "2026-03-01"),
        document(3, "2026-03-15", "proforma"),
        document(4, "2026-03-16", "invoice", "draft"),
        document(5, "2026-03-31", "correction"),
        document(6, "2026-04-01"),
    };
    const QList<InvoiceDocument> chosen =
        accountantPackageDocuments({.documents = all, .period = kMarch});
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[0].number, QStringLiteral("FV/2/2026"));
    EXPECT_EQ(chosen[1].number, QStringLiteral("FV/5/2026"));
    EXPECT_EQ(accountantPackageFileName(kMarch),
              QStringLiteral("ksiegowosc_2026-03-01_2026-03-31.zip"));

    QList<InvoiceDocument> many;
    for (int i = 0; i < 201; ++i) many.append(document(i, "2026-03-10"));
    const struct {
        AccountantPackageInput input;
        QString message;
    } refusals[] = {
        {{.documents = all}, QStringLiteral("Najpierw wybierz okres dla paczki księgowej.")},
        {{.documents = all, .period = InvoicePeriod{QDate(2026, 5, 1), QDate(2026, 5, 31)}},
         QStringLiteral("Brak wystawionych faktur w wybranym okresie.")},
        {{.documents = many, .period = kMarch},
         QStringLiteral("Wybierz krótszy okres — maksymalnie 200 dokumentów.")},
    };
    for (const auto& r : refusals)
        EXPECT_EQ(failureOf([&] { (void)accountantPackageDocuments(r.input); }), r.message);
    many.removeLast();
    EXPECT_EQ(accountantPackageDocuments({.documents = many, .period = kMarch}).size(), 200);
}

TEST(AccountantPackage, readsTheRootOfDownloadedXmlAndRefusesDeclarations) {
    const QString refusal = QStringLiteral("odmowa");
    EXPECT_EQ(downloadedXmlRootName(upoXml(), refusal), QStringLiteral("Potwierdzenie"));
    EXPECT_EQ(downloadedXmlRootName(upoXml(QStringLiteral("Potwierdzenie"), "upo"), refusal),
              QStringLiteral("Potwierdzenie"));
    EXPECT_EQ(failureOf([&] {
                  (void)downloadedXmlRootName(
                      "<!DOCTYPE P [<!ENTITY x \"y\">]><Potwierdzenie>&x;</Potwierdzenie>",
                      refusal);
              }),
              refusal);
    EXPECT_EQ(failureOf([&] {
                  (void)downloadedXmlRootName("<!doctype P SYSTEM \"file:///etc/passwd\"><P/>",
                                              refusal);
              }),
              refusal);
    const QString general = mapInvoiceErrorMessage(std::make_exception_ptr(std::runtime_error("")));
    for (const QByteArray& bad : {QByteArray("<P>\xC3\x28</P>"), QByteArray("<P><Q></P>"),
                                  QByteArray(""), QByteArray("tekst")})
        EXPECT_EQ(failureOf([&] { (void)downloadedXmlRootName(bad, refusal); }), general)
            << bad.toStdString();
}

class PackageTest : public ::testing::Test {
protected:
    QString packagePath() const {
        return QDir(platform.directories->documents())
            .filePath(QStringLiteral("Korvina/") + accountantPackageFileName(kMarch));
    }

    // A client of the test server, signed in.
    std::shared_ptr<core::backend::BackendClient> serverClient() {
        core::backend::BackendConfig config;
        config.baseUrl = server.baseUrl();
        config.apiKey = QStringLiteral("anon-key");
        auto client = std::make_shared<core::backend::BackendClient>(config, network, clock);
        test::signInWithToken(*client, {QStringLiteral("user-1"), QStringLiteral("o@x.pl")}, clock,
                              "token-1");
        return client;
    }

    QString build(const QList<InvoiceDocument>& documents, core::backend::BackendClient* client,
                  const QString& company = QStringLiteral("company-1")) {
        return test::waitFor(
            buildAccountantPackage({.documents = documents, .period = kMarch, .companyId = company},
                                   client, *platform.directories, kToday));
    }

    test::FakePlatform platform;
    SystemClock clock;
    QNetworkAccessManager network;
    TestHttpServer server;
};

TEST_F(PackageTest, signedOutHoldsTheSummaryEveryPdfTheManifestAndTheReadMe) {
    const QList<InvoiceDocument> documents = {document(1, "2026-03-02"),
                                              document(2, "2026-03-03", "proforma"),
                                              document(3, "2026-03-20", "correction")};
    EXPECT_EQ(build(documents, nullptr), packagePath());
    const QList<ZipMember> members = readZipFile(packagePath());
    ASSERT_EQ(memberNames(members), QStringList({"zestawienie.csv", "dokument_1.pdf",
                                                 "dokument_2.pdf", "manifest.json", "CZYTAJ.txt"}));
    EXPECT_EQ(members[0].content, exportInvoicesCsv({documents[0], documents[2]}).toUtf8());
    EXPECT_TRUE(members[1].content.startsWith("%PDF-"));
    EXPECT_TRUE(members[2].content.startsWith("%PDF-"));
    EXPECT_NE(members[1].content, members[2].content);
    EXPECT_EQ(members[3].content,
              QByteArray("{\"environment\":\"KSeF TEST only\",\"documents\":["
                         "{\"file\":\"dokument_1.pdf\",\"number\":\"FV/1/2026\","
                         "\"upo\":\"brak pobranego UPO TEST\","
                         "\"xml\":\"brak zarchiwizowanego XML TEST\"},"
                         "{\"file\":\"dokument_2.pdf\",\"number\":\"FV/3/2026\","
                         "\"upo\":\"brak pobranego UPO TEST\","
                         "\"xml\":\"brak zarchiwizowanego XML TEST\"}]}"));
    EXPECT_EQ(members[4].content, accountantPackageReadMe().toUtf8());
    EXPECT_FALSE(members[4].content.endsWith('\n'));
    for (const ZipMember& m : members) EXPECT_EQ(m.size, m.content.size()) << m.name.toStdString();
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(PackageTest, keepsTheServiceFilesAsSentAndNotesWhatWasMissing) {
    InvoiceDocument first = document(1, "2026-03-05");
    const QByteArray archived = buildFa3Xml(first, fa3CreatedAt(), true).toUtf8();
    const QByteArray receipt = upoXml(QStringLiteral("Potwierdzenie"), "upo");
    CannedResponse redirect{.status = 302, .headers = {{"Location", "http://127.0.0.1:1/x"}}};
    for (CannedResponse r :
         {CannedResponse{.status = 200, .body = receipt},
          CannedResponse{.status = 200, .body = archived}, CannedResponse::json(404, "{}"),
          CannedResponse::json(404, "{}"),
          CannedResponse{.status = 200, .body = upoXml() + QByteArray(2'000'000, ' ')}, redirect})
        server.enqueue(r);
    const auto client = serverClient();
    build({first, document(2, "2026-03-06"), document(3, "2026-03-07")}, client.get(),
          QStringLiteral("firma 1/ą"));

    const QList<ZipMember> members = readZipFile(packagePath());
    ASSERT_EQ(memberNames(members),
              QStringList({"zestawienie.csv", "dokument_1.pdf", "dokument_1-UPO-TEST.xml",
                           "dokument_1-FA3-TEST.xml", "dokument_2.pdf", "dokument_3.pdf",
                           "manifest.json", "CZYTAJ.txt"}));
    EXPECT_EQ(members[2].content, receipt);
    EXPECT_EQ(members[3].content, archived);
    const SchemaResult schema = validateFa3(QString::fromUtf8(members[3].content));
    EXPECT_TRUE(schema.valid) << schema.output.toStdString();

    const json::value manifest = base::parseJson(members[6].content);
    const json::array& listed = manifest.at("documents").as_array();
    ASSERT_EQ(listed.size(), 3u);
    const struct {
        const char* upo;
        const char* xml;
    } notes[] = {
        {"dołączono UPO TEST", "dołączono archiwalny XML TEST"},
        {"UPO niedostępne (HTTP 404)", "brak zarchiwizowanego XML TEST"},
        {"UPO niedostępne (HTTP 200)", "brak zarchiwizowanego XML TEST"},
    };
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const json::object& entry = listed[i].as_object();
        EXPECT_EQ(entry.at("upo").as_string(), notes[i].upo) << i;
        EXPECT_EQ(entry.at("xml").as_string(), notes[i].xml) << i;
        const QString file = base::toQString(entry.at("file").as_string());
        EXPECT_TRUE(memberNames(members).contains(file)) << file.toStdString();
    }

    ASSERT_EQ(server.requests().size(), 6);
    EXPECT_EQ(server.requests()[0].path,
              "/functions/v1/ksef-test/companies/firma%201%2F%C4%85/invoices/"
              "00000000-0000-4000-8000-000000000001/upo");
    EXPECT_TRUE(server.requests()[1].path.endsWith("000000000001/xml"));
    for (const auto& request : server.requests()) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.header("Authorization"), "Bearer token-1");
        EXPECT_FALSE(request.hasHeader("apikey"));
    }
}

TEST_F(PackageTest, aWrongOrUnreadableServiceFileStopsThePackage) {
    const QString general = mapInvoiceErrorMessage(std::make_exception_ptr(std::runtime_error("")));
    const struct {
        QByteArray upo;
        QByteArray xml;
        QString message;
    } cases[] = {
        {upoXml(QStringLiteral("Faktura")),
         {},
         QStringLiteral("Usługa nie zwróciła prawidłowego UPO.")},
        {"<!DOCTYPE Potwierdzenie [<!ENTITY a \"b\">]><Potwierdzenie>&a;</Potwierdzenie>",
         {},
         QStringLiteral("Usługa nie zwróciła prawidłowego UPO.")},
        {upoXml(), upoXml(), QStringLiteral("Nieprawidłowy archiwalny XML.")},
        {upoXml(), "<!ENTITY x SYSTEM \"file:///etc/passwd\"><Faktura/>",
         QStringLiteral("Nieprawidłowy archiwalny XML.")},
        {"<Potwierdzenie>\xFF</Potwierdzenie>", {}, general},
        {upoXml(), "<Faktura><P_1>", general},
    };
    const auto client = serverClient();
    for (const auto& c : cases) {
        server.enqueue({.status = 200, .body = c.upo});
        if (!c.xml.isEmpty()) server.enqueue({.status = 200, .body = c.xml});
        EXPECT_EQ(failureOf([&] { build({document(1, "2026-03-05")}, client.get()); }), c.message)
            << c.upo.toStdString();
        EXPECT_FALSE(QFile::exists(packagePath()));
    }
}

TEST_F(PackageTest, stopsWhenTheEntriesPassFortyMegabytes) {
    // Each document brings two archived files of 1.9 MB: the eleventh passes 40 MB.
    const QByteArray pad(1'900'000, ' ');
    QList<InvoiceDocument> documents;
    for (int n = 1; n <= 12; ++n) {
        documents.append(document(n, "2026-03-05"));
        server.enqueue({.status = 200, .body = upoXml() + pad});
        server.enqueue(
            {.status = 200,
             .body = "<Faktura xmlns=\"http://crd.gov.pl/wzor/2025/06/25/13775/\"/>" + pad});
    }
    const auto client = serverClient();
    EXPECT_EQ(failureOf([&] { build(documents, client.get()); }),
              QStringLiteral("Paczka przekracza 40 MB. Wybierz krótszy okres."));
    EXPECT_FALSE(QFile::exists(packagePath()));
    EXPECT_EQ(server.requests().size(), 22);
}

TEST_F(PackageTest, aLostConnectionStopsThePackageWithTheOfflineMessage) {
    server.enqueue({.mode = CannedResponse::Mode::CloseMidReply});
    const auto client = serverClient();
    const QString message = failureOf([&] { build({document(1, "2026-03-05")}, client.get()); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Brak połączenia."))) << message.toStdString();
    EXPECT_FALSE(QFile::exists(packagePath()));
}

}  // namespace
}  // namespace korvina::invoices
