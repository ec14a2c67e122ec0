#pragma once

#include "body_limits.h"
#include "http.h"
#include "jwt.h"

#include <QByteArray>

#include <functional>
#include <optional>

// What the server decides from a request's head alone, before any of its body is read: a body
// for a service that needs an API key and got none is refused as that service refuses it, and
// a body over its limit with 413. The bytes of a connection are followed request by request
// (Content-Length or chunked bodies), so that every request of a kept-alive connection is
// checked, not only its first.
namespace korvina::localbackend::admission {

// What a head says of the body that follows it.
struct DeclaredBody {
    std::optional<qint64> length;  // Content-Length
    bool chunked = false;          // Transfer-Encoding: chunked
    [[nodiscard]] bool present() const { return chunked || length.value_or(0) > 0; }
};

// The request line and headers ("POST /rest/v1/x?a=1 HTTP/1.1\r\nName: value\r\n..." without
// the empty line) read as the server reads requests; none when they are not a request.
std::optional<HttpRequest> parseHead(const QByteArray& head, DeclaredBody& body);

// The largest body the request may carry.
qint64 bodyLimitFor(const HttpRequest& head);

// The refusal of a request from its head, or none when it may go on.
std::optional<HttpResponse> refusalBeforeBody(const JwtSigner& signer, const HttpRequest& head,
                                              const DeclaredBody& body, long long now);

using Check = std::function<std::optional<HttpResponse>(const HttpRequest&, const DeclaredBody&)>;

// Follows the bytes a client sends on one connection and checks each request's head as soon
// as it is complete.
class RequestStream {
public:
    enum class Verdict {
        Continue,     // nothing to object to so far
        Refuse,       // answer refusal() and close the connection
        PassThrough,  // the connection is no longer HTTP requests (an upgrade, or unreadable)
    };

    explicit RequestStream(Check check) : m_check(std::move(check)) {}

    // The next bytes of the connection, in order.
    Verdict feed(const QByteArray& bytes);
    [[nodiscard]] const HttpResponse& refusal() const { return m_refusal; }
    // Whether the first request's head was complete and let through.
    [[nodiscard]] bool firstHeadPassed() const { return m_requests > 0; }
    [[nodiscard]] bool passingThrough() const { return m_state == State::PassThrough; }

private:
    enum class State { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, PassThrough };

    Verdict headComplete();
    Verdict refuse(HttpResponse response);

    Check m_check;
    State m_state = State::Head;
    QByteArray m_line;  // the head, or the chunk size or trailer line, read so far
    HttpRequest m_head;
    qint64 m_remaining = 0;  // of the body, or of the chunk
    qint64 m_bodyBytes = 0;  // of a chunked body so far
    int m_requests = 0;
    HttpResponse m_refusal;
};

}  // namespace korvina::localbackend::admission
