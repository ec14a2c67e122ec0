#pragma once

#include "app/base/json.h"

#include <QString>

#include <exception>
#include <optional>

namespace korvina::core {

namespace backend {
class BackendError;
}

// What kind of failure an operation ended with, as far as the user's message depends on it.
enum class FailureKind {
    Auth,          // the auth client refused (wrong password, expired session, ...)
    Rest,          // an error answer of a table query or a stored procedure
    EdgeFunction,  // an error answer of an edge function
    State,         // the program's own error with a user message (AppError)
    Connection,    // no connection: refused, reset, host not found
    Tls,           // the secure connection could not be set up
    Timeout,       // no answer in time
    Other,
};

// The input of the message table.
struct Failure {
    FailureKind kind = FailureKind::Other;
    // The backend's or the program's message (auth, REST, state).
    QString message;
    // The backend's error code, when it sent one.
    QString code;
    int httpStatus = 0;
    // An edge function's error details, as it sent them.
    json::value details;
    // The failure as text, for the log and the technical message.
    QString text;
};

// The user's message for a failure and the diagnostic line to write, if any.
struct FailureMessage {
    QString message;
    std::optional<QString> logLine;
};

// The program's one mapping of failures to Polish messages; the first matching row wins.
[[nodiscard]] FailureMessage messageForFailure(const Failure& failure);

// Sorts a caught exception into the table's input: the backend client's error by its kind
// and service, AppError as the program's own state error, anything else as technical.
[[nodiscard]] Failure describeFailure(const std::exception_ptr& error);
[[nodiscard]] Failure describeBackendError(const backend::BackendError& error);

// The user's message for a caught failure; the table's diagnostic line, if any, goes to the log.
[[nodiscard]] QString failureMessageText(const std::exception_ptr& error);

}  // namespace korvina::core
