#pragma once

#include <QSslCertificate>
#include <QString>

namespace korvina {

// Adds the certificate to this process's default TLS configuration, so every network access
// manager made afterwards accepts it (a shop's own or a local test server's certificate).
void trustCertificate(const QSslCertificate& certificate);
// Trusts every PEM certificate in the file; false when it holds none that can be read.
bool trustCertificateFile(const QString& path);

// With KORVINA_EXTRA_CA_FILE set, trusts the certificates of that file as well as the
// system's; logs a file that gives none. The system's own stay trusted either way.
void trustCertificatesFromEnvironment();

}  // namespace korvina
