// Trusting a certificate file named in the environment, as the local run does for its backend.
#include "app/platform/tls_trust.h"
#include "tests/support/test_tls.h"

#include <QFile>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvina {
namespace {

TEST(TlsTrust, theEnvironmentsFileIsTrustedAndAFileWithoutCertificatesIsNot) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("ca.pem"));
    const QString bad = dir.filePath(QStringLiteral("nic.pem"));
    const QSslCertificate certificate = test::testTlsIdentity().certificate;
    ASSERT_FALSE(certificate.isNull());
    {
        // The inner block closes both files, which flushes them before they are read again by
        // path.
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(certificate.toPem());
        QFile g(bad);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        // The PEM markers are right but the body is no certificate, so looking for the header
        // alone would not be enough to refuse this file.
        g.write("-----BEGIN CERTIFICATE-----\nnie\n-----END CERTIFICATE-----\n");
    }
    // The default TLS configuration is shared by the whole process, so the count is taken first
    // and the result measured against it: the two refused files may not change it, and two calls
    // with the same good file may add just one entry.
    const qsizetype system = QSslConfiguration::defaultConfiguration().caCertificates().size();
    EXPECT_FALSE(trustCertificateFile(bad));
    EXPECT_FALSE(trustCertificateFile(dir.filePath(QStringLiteral("brak.pem"))));
    qputenv("KORVINA_EXTRA_CA_FILE", good.toLocal8Bit());
    trustCertificatesFromEnvironment();
    trustCertificatesFromEnvironment();
    // Unset before the checks, so that later tests in this process do not pick up the file.
    qunsetenv("KORVINA_EXTRA_CA_FILE");
    const QList<QSslCertificate> now = QSslConfiguration::defaultConfiguration().caCertificates();
    EXPECT_TRUE(now.contains(certificate));
    EXPECT_EQ(now.size(), system + 1) << "the system's stay, the file's is added once";
}

}  // namespace
}  // namespace korvina
