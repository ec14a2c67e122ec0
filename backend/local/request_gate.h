#pragma once

#include "admission.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace korvina::localbackend::admission {

// The listening socket of the server. Each connection's first request head is read and checked
// here before the HTTP server gets the connection, and every later head before the HTTP server
// reads on (the HTTP server buffers a whole request before anyone sees it): a refused request
// is answered here and its connection closed without its body being read.
class GatedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    explicit GatedTcpServer(Check check, QObject* parent = nullptr);

    // Gives the connection to the HTTP server bound to this listener.
    void handOver(QTcpSocket* socket);

protected:
    void incomingConnection(qintptr handle) override;

private:
    Check m_check;
};

// Follows one connection's bytes without taking them from the HTTP server: it peeks at what
// arrived before the HTTP server reads, and notes what is left after.
class ConnectionGate : public QObject {
    Q_OBJECT
public:
    ConnectionGate(QTcpSocket* socket, GatedTcpServer* server, Check check);

private:
    void beforeServerReads();
    void afterServerRead();
    void stopWatching();
    void refuse(const HttpResponse& response);

    QTcpSocket* m_socket;
    QPointer<GatedTcpServer> m_server;
    RequestStream m_stream;
    qint64 m_seen = 0;  // unread bytes at the front of the socket's buffer already followed
    bool m_handedOver = false;
};

}  // namespace korvina::localbackend::admission
