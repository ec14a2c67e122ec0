#pragma once

#include "app/base/json.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace korvina::core::backend {

// Which of the backend's services a failure came from.
enum class Service { Auth, Rest, Storage, Functions, Realtime };

enum class ErrorKind {
    ConnectionRefused,
    ConnectionReset,  // the peer closed or reset the connection, also in the middle of a reply
    HostLookup,
    Timeout,
    Tls,
    Network,        // any other transport failure (unreachable network, proxy, broken protocol)
    Answered,       // the backend answered with an error status
    InvalidAnswer,  // a success status whose body cannot be read
    NoSession,      // the call needs a signed-in session and there is none
};

// The one failure type of the backend client. For answers it carries what the backend said
// (`message`, `code`, `details`, `hint`, the HTTP status and the parsed body); for transport
// failures the kind and a short technical text naming the method and path (never the query,
// a header or a body). what() is the backend's message for answers, the technical text
// otherwise.
class BackendError : public std::runtime_error {
public:
    struct Answer {
        int httpStatus = 0;
        QString message;
        QString code;
        QString details;
        QString hint;
        json::value body;  // the parsed error body, null when it was not JSON
    };

    static BackendError transport(ErrorKind kind, Service service, const QString& technical);
    static BackendError answered(Service service, Answer answer);
    static BackendError invalidAnswer(Service service, int httpStatus, const QString& technical);
    static BackendError noSession(Service service);

    [[nodiscard]] ErrorKind kind() const { return m_kind; }
    [[nodiscard]] Service service() const { return m_service; }
    [[nodiscard]] int httpStatus() const { return m_answer.httpStatus; }
    [[nodiscard]] const QString& message() const { return m_answer.message; }
    [[nodiscard]] const QString& code() const { return m_answer.code; }
    [[nodiscard]] const QString& details() const { return m_answer.details; }
    [[nodiscard]] const QString& hint() const { return m_answer.hint; }
    // The parsed error body. For edge functions this is the map their callers inspect
    // (e.g. {"error":"pin_invalid"}).
    [[nodiscard]] const json::value& body() const { return m_answer.body; }
    // The text form of a top-level entry of the body (strings as they are, other values as
    // JSON), or nothing when the body is not an object or lacks the key.
    [[nodiscard]] std::optional<QString> bodyText(std::string_view key) const;

private:
    BackendError(ErrorKind kind, Service service, Answer answer, const QString& what);

    ErrorKind m_kind;
    Service m_service;
    Answer m_answer;
};

// True for the kinds that mean the backend could not be reached or did not answer in time:
// refused, reset, host lookup, time-out, TLS and other transport failures.
[[nodiscard]] bool isConnectionError(ErrorKind kind);
[[nodiscard]] bool isConnectionError(const BackendError& error);
// False for anything that is not a BackendError.
[[nodiscard]] bool isConnectionError(const std::exception_ptr& error);

// Statuses auth and REST clients treat as passing server trouble: a time-out or rate limit
// (408, 429), 500-504 and 520-530.
[[nodiscard]] bool isRetryableStatus(int httpStatus);

// The kind of a transport failure reported by Qt. Errors that come with an HTTP status and are
// not transport errors (404, 500, ...) are answers, not transport failures; see
// isTransportFailure.
[[nodiscard]] ErrorKind kindForNetworkError(QNetworkReply::NetworkError error);
[[nodiscard]] bool isTransportFailure(QNetworkReply::NetworkError error, int httpStatus);

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// Reads an error answer of a service into the error type, following each service's body
// shape (auth: msg/message/error_description/error with code or error_code; REST: message,
// code, details, hint; storage: message, code, statusCode; functions: the whole body).
[[nodiscard]] BackendError errorFromAnswer(Service service, int httpStatus,
                                           const HeaderList& headers, const QByteArray& body);

}  // namespace korvina::core::backend
