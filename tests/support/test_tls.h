#pragma once

#include "app/platform/tls_trust.h"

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

// Trusting a certificate is the program's own (app/platform/tls_trust.h).
using korvina::trustCertificate;
using korvina::trustCertificateFile;

}  // namespace korvina::test
