#include "tls_front.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

namespace korvina::localbackend {

namespace {

QByteArray readAll(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return {};
    }
    return file.readAll();
}

}  // namespace

quint16 TlsFront::start(const QString& certFile, const QString& keyFile, quint16 plainPort,
                        QString* error) {
    const QByteArray certPem = readAll(certFile, error);
    const QByteArray keyPem = readAll(keyFile, error);
    if (certPem.isEmpty() || keyPem.isEmpty()) return 0;
    const QSslCertificate certificate(certPem, QSsl::Pem);
    QSslKey key(keyPem, QSsl::Ec, QSsl::Pem);
    if (key.isNull()) key = QSslKey(keyPem, QSsl::Rsa, QSsl::Pem);
    if (certificate.isNull() || key.isNull()) {
        *error = QStringLiteral("unreadable certificate or key");
        return 0;
    }
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certificate);
    config.setPrivateKey(key);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients are not asked for certificates
    m_server.setSslConfiguration(config);
    m_plainPort = plainPort;
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* outer = m_server.nextPendingConnection()) join(outer);
    });
    if (!m_server.listen(QHostAddress::LocalHost, 0)) {
        *error = m_server.errorString();
        return 0;
    }
    return m_server.serverPort();
}

void TlsFront::join(QTcpSocket* outer) {
    auto* inner = new QTcpSocket(outer);
    // What the client sent before the plain side connected.
    auto* pending = new QByteArray;
    connect(outer, &QObject::destroyed, [pending] { delete pending; });
    connect(outer, &QTcpSocket::readyRead, inner, [outer, inner, pending] {
        if (inner->state() == QAbstractSocket::ConnectedState) {
            inner->write(outer->readAll());
        } else {
            pending->append(outer->readAll());
        }
    });
    connect(inner, &QTcpSocket::connected, outer, [outer, inner, pending] {
        inner->write(*pending);
        pending->clear();
        if (outer->bytesAvailable() > 0) inner->write(outer->readAll());
    });
    connect(inner, &QTcpSocket::readyRead, outer,
            [outer, inner] { outer->write(inner->readAll()); });
    connect(inner, &QTcpSocket::disconnected, outer, [outer] { outer->disconnectFromHost(); });
    connect(inner, &QTcpSocket::errorOccurred, outer,
            [outer](QAbstractSocket::SocketError) { outer->disconnectFromHost(); });
    connect(outer, &QTcpSocket::disconnected, outer, [outer, inner] {
        inner->disconnectFromHost();
        outer->deleteLater();
    });
    inner->connectToHost(QHostAddress::LocalHost, m_plainPort);
}

}  // namespace korvina::localbackend
