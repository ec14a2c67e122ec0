#include "app/platform/tls_trust.h"

#include "app/platform/diagnostic_log.h"

#include <QFile>
#include <QSslConfiguration>

namespace korvina {

void trustCertificate(const QSslCertificate& certificate) {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    if (config.caCertificates().contains(certificate)) return;
    config.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(config);
}

bool trustCertificateFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QList<QSslCertificate> certificates = QSslCertificate::fromData(file.readAll());
    bool any = false;
    for (const QSslCertificate& c : certificates) {
        if (c.isNull()) continue;
        trustCertificate(c);
        any = true;
    }
    return any;
}

void trustCertificatesFromEnvironment() {
    const QString path = qEnvironmentVariable("KORVINA_EXTRA_CA_FILE");
    if (path.isEmpty()) return;
    if (!trustCertificateFile(path))
        logDiagnostic(QStringLiteral("Extra certificate file gave no certificate: ") + path);
}

}  // namespace korvina
