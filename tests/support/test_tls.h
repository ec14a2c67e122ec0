#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace korvina::test {

// A certificate for 127.0.0.1 and its key, made with openssl once per test process into a
// private temporary folder; nothing of it is kept after the run.
struct TestTlsIdentity {
    QSslCertificate certificate;
    QSslKey key;
};
const TestTlsIdentity& testTlsIdentity();

// Adds the certificate to the default TLS configuration of this process, so every
// QNetworkAccessManager created afterwards accepts it.
void trustCertificate(const QSslCertificate& certificate);
// Trusts the PEM certificate file; false when it cannot be read.
bool trustCertificateFile(const QString& path);

}  // namespace korvina::test
