// The program as the local run starts it: over the backend's https address, trusting the
// backend's own certificate named in KORVINA_EXTRA_CA_FILE.
#include "app/platform/tls_trust.h"
#include "tests/support/program_run.h"

#include <QDateTime>
#include <QTest>

#include <gtest/gtest.h>

namespace korvina {
namespace {

using ProgramOverHttps = test::ProgramTest;

TEST_F(ProgramOverHttps, anOwnerSignsUpAndOpensTheShopOverHttps) {
    test::LocalBackendInfo info = backend.info();
    ASSERT_FALSE(info.httpsUrl.isEmpty());
    qputenv("KORVINA_EXTRA_CA_FILE", info.caFile.toLocal8Bit());
    trustCertificatesFromEnvironment();
    qunsetenv("KORVINA_EXTRA_CA_FILE");
    info.url = info.httpsUrl;
    test::ProgramRun run(info);
    QWidget* login = run.screen();
    test::click(login, "ownerSegment");
    test::click(login, "loginToggle");
    test::type(login, "email",
               QStringLiteral("tls-%1@lakiernia.test").arg(QDateTime::currentMSecsSinceEpoch()));
    test::type(login, "password", QStringLiteral("haslo-wlasciciela"));
    test::click(login, "acceptTerms");
    test::click(login, "acceptPrivacy");
    test::click(login, "loginPrimary");
    ASSERT_TRUE(run.reaches(shell::RootScreen::CreateShop))
        << run.state().lastError().value_or(QString()).toStdString();
    ASSERT_TRUE(run.idle());
    test::type(run.screen(), "shopName", QStringLiteral("Lakiernia TLS"));
    test::click(run.screen(), "createShopButton");
    ASSERT_TRUE(run.reaches(shell::RootScreen::Main))
        << run.state().lastError().value_or(QString()).toStdString();
    ASSERT_TRUE(run.idle());
    // The company's data and its channel come over the same address without a failure.
    QTest::qWait(1500);
    EXPECT_EQ(run.state().company().companyName, QStringLiteral("Lakiernia TLS"));
    EXPECT_FALSE(run.state().lastError().has_value())
        << run.state().lastError().value_or(QString()).toStdString();
}

}  // namespace
}  // namespace korvina
