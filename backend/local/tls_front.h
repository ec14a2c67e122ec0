#pragma once

#include <QObject>
#include <QSslServer>
#include <QString>

namespace korvina::localbackend {

// An https listener on 127.0.0.1 in front of the plain one: each TLS connection is joined to a
// plain connection of its own to the local port, byte for byte, so every service answers the
// same over both.
class TlsFront : public QObject {
    Q_OBJECT
public:
    explicit TlsFront(QObject* parent = nullptr) : QObject(parent) {}

    // Listens with the certificate and key (PEM files); returns the port, or 0 with `error` set.
    quint16 start(const QString& certFile, const QString& keyFile, quint16 plainPort,
                  QString* error);

private:
    void join(QTcpSocket* outer);

    QSslServer m_server;
    quint16 m_plainPort = 0;
};

}  // namespace korvina::localbackend
