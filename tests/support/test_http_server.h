#pragma once

#include "app/core/backend/backend_error.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <memory>

namespace korvina::core::backend::test {

struct RecordedRequest {
    QByteArray method;
    QByteArray path;   // without the query, as sent (still percent-encoded)
    QByteArray query;  // as sent, without "?"
    HeaderList headers;
    QByteArray body;

    [[nodiscard]] QByteArray header(const QByteArray& name) const;
    [[nodiscard]] bool hasHeader(const QByteArray& name) const;
};

struct CannedResponse {
    enum class Mode { Answer, NeverAnswer, CloseMidReply };
    int status = 200;
    HeaderList headers;
    QByteArray body;
    Mode mode = Mode::Answer;

    static CannedResponse json(int status, const QByteArray& body);
};

// A tiny HTTP/1.1 server on 127.0.0.1 with an OS-assigned port. It records every request and
// answers each with the next queued response (200 with "[]" when none is queued).
class TestHttpServer : public QObject {
    Q_OBJECT
public:
    // With `https`, it serves TLS with the test certificate (test_tls.h) and trusts it.
    explicit TestHttpServer(bool https = false);
    ~TestHttpServer() override;

    [[nodiscard]] QUrl baseUrl() const;
    void enqueue(CannedResponse response) { m_responses.append(std::move(response)); }
    [[nodiscard]] const QList<RecordedRequest>& requests() const { return m_requests; }
    // Runs the event loop until `count` requests have arrived (false after 10 s).
    bool waitForRequests(int count);

private:
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const CannedResponse& response);

    std::unique_ptr<QTcpServer> m_server;
    bool m_https = false;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<CannedResponse> m_responses;
    QList<RecordedRequest> m_requests;
};

}  // namespace korvina::core::backend::test
