#include "request_gate.h"

#include <QTimer>

#include <sys/socket.h>

namespace korvina::localbackend::admission {

namespace {

// How long a refused client may go on sending before the connection is dropped; until then
// its bytes are read and thrown away, so that it can read the answer.
constexpr int kLingerMs = 2000;

QByteArray reasonPhrase(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 413:
            return "Payload Too Large";
        case 431:
            return "Request Header Fields Too Large";
        default:
            return "Error";
    }
}

QByteArray serialized(const HttpResponse& res) {
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(res.status) + ' ' + reasonPhrase(res.status) + "\r\n";
    for (const auto& [name, value] : res.headers) out += name + ": " + value + "\r\n";
    out += "Content-Length: " + QByteArray::number(res.body.size()) +
           "\r\nConnection: close\r\n\r\n" + res.body;
    return out;
}

}  // namespace

GatedTcpServer::GatedTcpServer(Check check, QObject* parent)
    : QTcpServer(parent), m_check(std::move(check)) {}

void GatedTcpServer::incomingConnection(qintptr handle) {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    new ConnectionGate(socket, this, m_check);
}

void GatedTcpServer::handOver(QTcpSocket* socket) {
    addPendingConnection(socket);
    // The HTTP server of Qt 6.4 takes its connections on newConnection, which QTcpServer only
    // emits for sockets it made itself.
    emit newConnection();
}

ConnectionGate::ConnectionGate(QTcpSocket* socket, GatedTcpServer* server, Check check)
    : QObject(socket), m_socket(socket), m_server(server), m_stream(std::move(check)) {
    connect(socket, &QIODevice::readyRead, this, &ConnectionGate::beforeServerReads);
    // Until the HTTP server has it, the connection is the gate's to clean up.
    connect(socket, &QAbstractSocket::disconnected, this, [this] {
        if (!m_handedOver) m_socket->deleteLater();
    });
}

void ConnectionGate::beforeServerReads() {
    const qint64 available = m_socket->bytesAvailable();
    if (available > m_seen) {
        const QByteArray fresh = m_socket->peek(available).mid(m_seen);
        m_seen = available;
        const auto verdict = m_stream.feed(fresh);
        if (verdict == RequestStream::Verdict::Refuse) {
            refuse(m_stream.refusal());
            return;
        }
        if (verdict == RequestStream::Verdict::PassThrough) stopWatching();
    }
    if (m_handedOver || !m_server || !(m_stream.firstHeadPassed() || m_stream.passingThrough())) {
        return;
    }
    m_handedOver = true;
    m_server->handOver(m_socket);
    // Connected after the HTTP server's reader, so it runs after it.
    if (!m_stream.passingThrough()) {
        connect(m_socket, &QIODevice::readyRead, this, &ConnectionGate::afterServerRead);
    }
    // What arrived so far waits in the buffer; the HTTP server reads it on its next readyRead.
    QMetaObject::invokeMethod(
        m_socket, [socket = m_socket] { emit socket->readyRead(); }, Qt::QueuedConnection);
}

void ConnectionGate::afterServerRead() {
    m_seen = m_socket->bytesAvailable();
}

void ConnectionGate::stopWatching() {
    disconnect(m_socket, &QIODevice::readyRead, this, nullptr);
}

void ConnectionGate::refuse(const HttpResponse& response) {
    // Nobody else reads this connection again, the HTTP server included.
    disconnect(m_socket, &QIODevice::readyRead, nullptr, nullptr);
    if (m_socket->isTransactionStarted()) m_socket->commitTransaction();
    m_socket->readAll();
    connect(m_socket, &QIODevice::readyRead, this, [this] { m_socket->readAll(); });
    m_socket->write(serialized(response));
    // Once the answer is out, the sending side closes; the client reads it and hangs up.
    auto closeSending = [this] {
        if (m_socket->bytesToWrite() == 0) ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
    };
    connect(m_socket, &QIODevice::bytesWritten, this, closeSending);
    m_socket->flush();
    closeSending();
    QTimer::singleShot(kLingerMs, m_socket, &QAbstractSocket::abort);
}

}  // namespace korvina::localbackend::admission
