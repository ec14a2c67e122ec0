// The KSeF TEST panel's state and actions against the local backend's test environment.
#include "app/invoices/output/ksef_panel_model.h"

#include "app/base/json.h"
#include "app/base/uuid.h"
#include "app/core/backend/backend_client.h"
#include "app/invoices/ksef_files.h"
#include "app/invoices/ksef_states.h"
#include "app/platform/clock.h"
#include "app/platform/share_service.h"
#include "tests/support/backend_clients.h"
#include "tests/support/local_backend.h"
#include "tests/support/wait.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

namespace backend = core::backend;
using namespace std::chrono_literals;

struct RecordingShare : ShareService {
    QCoro::Task<void> shareFiles(QStringList paths, QString subject) override {
        shared.append(paths);
        subjects.append(subject);
        co_return;
    }
    QCoro::Task<void> shareText(QString, QString) override { co_return; }
    QStringList shared;
    QStringList subjects;
};

class KsefPanelBackend : public test::CompanyBackendTest {
protected:
    void SetUp() override {
        CompanyBackendTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(temp.isValid());
        https = backend.trustedHttpsUrl();
        ASSERT_FALSE(https.isEmpty());
        client = test::signedInClient(backend, owner, network, clock, https);
    }

    std::unique_ptr<KsefTestPanelModel> panel(std::optional<InvoiceDocument> document = {},
                                              bool openUpo = false) {
        KsefTestPanelInputs in;
        in.backend = client.get();
        in.companyId = company;
        in.document = std::move(document);
        in.serviceAddress = ksefTestServiceAddress(https);
        in.openUpoAtOnce = openUpo;
        in.clock = &clock;
        in.tempDir = temp.path();
        in.share = &share;
        return std::make_unique<KsefTestPanelModel>(std::move(in));
    }

    void hook(const QByteArray& method, const QString& route, const json::object& body) {
        const auto answer = backend.call(
            method,
            QStringLiteral("functions/v1/ksef-test/test/companies/%1/%2").arg(company, route),
            backend.info().serviceKey, base::serializeJson(body),
            {{"Content-Type", "application/json"}});
        ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    }
    // The service's clock and the panel's move together.
    void advanceBoth(std::chrono::seconds by) {
        hook("PUT", QStringLiteral("clock"), json::object{{"advanceSeconds", by.count()}});
        clock.advance(by);
    }
    static bool settle(const KsefTestPanelModel& m) {
        return QTest::qWaitFor([&] { return !m.busy(); }, 10000);
    }

    QTemporaryDir temp;
    ManualClock clock{QDateTime::currentDateTime()};
    QNetworkAccessManager network;
    QUrl https;
    std::shared_ptr<backend::BackendClient> client;
    RecordingShare share;
};

TEST_F(KsefPanelBackend, aDemoIdentitySendsChecksByItselfUntilAcceptedAndSharesItsReceipt) {
    auto m = panel();
    test::waitFor(m->open());
    EXPECT_FALSE(m->configured());
    EXPECT_FALSE(m->showsDocumentSection());
    EXPECT_EQ(m->errorMessage(), QString());

    test::waitFor(m->createDemoIdentity());
    ASSERT_TRUE(m->configured());
    EXPECT_TRUE(m->isDemo());
    EXPECT_EQ(m->revision(), 1);
    EXPECT_EQ(m->state(), QStringLiteral("not_sent"));
    EXPECT_FALSE(m->nipField().isEmpty());
    EXPECT_TRUE(m->showsDocumentSection());
    EXPECT_FALSE(m->canSend());  // the box is not ticked yet
    m->setConfirmed(true);
    ASSERT_TRUE(m->canSend());

    test::waitFor(m->send());
    EXPECT_EQ(m->errorMessage(), QString());
    EXPECT_EQ(m->state(), QStringLiteral("submitted"));
    EXPECT_FALSE(m->canSend());
    ASSERT_TRUE(m->pollPending());
    // Two checks later the service has its result, and the checks stop.
    advanceBoth(10s);
    ASSERT_TRUE(settle(*m));
    EXPECT_EQ(m->state(), QStringLiteral("accepted"));
    EXPECT_EQ(m->pollCount(), 1);
    EXPECT_FALSE(m->pollPending());
    EXPECT_FALSE(m->events().isEmpty());

    test::waitFor(m->openUpo());
    ASSERT_TRUE(m->upoSummary().has_value()) << m->errorMessage().toStdString();
    EXPECT_EQ(m->upoSummary()->ksefNumber, ksefStatusText(m->status(), "ksefNumber"));
    test::waitFor(m->saveOrShareUpo());
    ASSERT_EQ(share.shared.size(), 1);
    EXPECT_EQ(share.subjects, QStringList{QStringLiteral("UPO KSeF TEST")});
    const QFileInfo file(share.shared.first());
    EXPECT_EQ(file.fileName(), QStringLiteral("upo-test-00000000-0000-4000-8000-000000000001.xml"));
    // A folder of its own, for this user only, inside the temporary folder.
    EXPECT_EQ(QFileInfo(file.absolutePath()).absolutePath(),
              QFileInfo(temp.path()).absoluteFilePath());
    EXPECT_EQ(
        QFile::permissions(file.absolutePath()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                   QFileDevice::ExeGroup | QFileDevice::ExeOther),
        QFileDevice::Permissions());
    QFile saved(file.filePath());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), *m->upoBytes());

    // Opened from the register's "UPO" button: the receipt is opened at once.
    auto again = panel(std::nullopt, true);
    test::waitFor(again->open());
    ASSERT_TRUE(again->upoSummary().has_value()) << again->errorMessage().toStdString();
    EXPECT_EQ(*again->upoBytes(), *m->upoBytes());

    // The token is replaced for the same connection and the history says so.
    m->setTokenField(QStringLiteral("nowy-token"));
    test::waitFor(m->rotateToken([]() -> QCoro::Task<bool> { co_return true; }));
    EXPECT_EQ(m->errorMessage(), QString());
    EXPECT_EQ(m->revision(), 2);
    EXPECT_EQ(m->tokenField(), QString());
    ASSERT_FALSE(m->events().isEmpty());
    EXPECT_EQ(ksefStatusText(m->events().first(), "event"), QStringLiteral("credential_rotated"));
}

TEST_F(KsefPanelBackend, aDocumentStuckInProcessingIsCheckedSixTimesThenOnlyWhenAsked) {
    const QString id = base::generateUuidV4();
    hook("PATCH", QStringLiteral("invoices/%1").arg(id), json::object{{"state", "processing"}});
    InvoiceDocument d;
    d.id = id;
    d.companyId = company;
    d.number = QStringLiteral("FV/0002/2026");
    d.state = QStringLiteral("issued");
    auto m = panel(d);
    test::waitFor(m->open());
    EXPECT_EQ(m->state(), QStringLiteral("processing"));
    EXPECT_EQ(m->documentTitle(), QStringLiteral("FV/0002/2026"));
    for (int i = 1; i <= 7; ++i) {
        clock.advance(10s);
        ASSERT_TRUE(settle(*m));
    }
    EXPECT_EQ(m->pollCount(), 6);
    EXPECT_FALSE(m->pollPending());
    // Back in the foreground: counted afresh.
    m->applicationStateChanged(false);
    m->applicationStateChanged(true);
    ASSERT_TRUE(settle(*m));
    EXPECT_EQ(m->pollCount(), 0);
    EXPECT_TRUE(m->pollPending());
    m->applicationStateChanged(false);
    EXPECT_FALSE(m->pollPending());
}

TEST_F(KsefPanelBackend, refusalsShowTheirOwnMessagesAndAClosedPanelStoresNothing) {
    // Not the owner: the service serves the shop's owner only.
    const test::TestUser stranger = backend.createUser();
    auto theirs = test::signedInClient(backend, stranger, network, clock, https);
    KsefTestPanelInputs in;
    in.backend = theirs.get();
    in.companyId = company;
    in.serviceAddress = ksefTestServiceAddress(https);
    in.clock = &clock;
    KsefTestPanelModel strangers(in);
    test::waitFor(strangers.open());
    EXPECT_EQ(strangers.errorMessage(), QStringLiteral("Dostęp tylko dla właściciela lakierni."));

    // A bad NIP is refused by the service; the typed token stays for another try.
    auto m = panel();
    test::waitFor(m->open());
    m->setNipField(QStringLiteral("123"));
    m->setTokenField(QStringLiteral("tajny"));
    test::waitFor(m->saveConnection());
    EXPECT_EQ(m->errorMessage(),
              QStringLiteral("Nie potwierdzono operacji (400). Sprawdź konfigurację i odśwież "
                             "status przed kolejną próbą."));
    EXPECT_EQ(m->tokenField(), QStringLiteral("tajny"));
    EXPECT_FALSE(m->configured());
    test::waitFor(m->saveOrShareUpo());
    EXPECT_EQ(m->errorMessage(), QStringLiteral("Najpierw otwórz UPO."));

    // Closed while its refresh waits: nothing of the answer is stored.
    auto closing = panel();
    auto pending = closing->open();
    closing->close();
    test::waitFor(std::move(pending));
    EXPECT_FALSE(closing->configured());
    EXPECT_TRUE(closing->events().isEmpty());
}

}  // namespace
}  // namespace korvina::invoices
