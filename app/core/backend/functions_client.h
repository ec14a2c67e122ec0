#pragma once

#include "app/core/backend/auth_client.h"
#include "app/core/backend/http_transport.h"

#include <qcoro/qcorotask.h>

#include <string_view>

namespace korvina::core::backend {

// What an edge function answered with a status in 200-299.
struct FunctionResult {
    int status = 0;
    json::value data;  // the parsed body for a JSON answer, else null
    QByteArray bytes;  // the raw body (also for JSON answers)
    QByteArray contentType;
};

// POST (or another method) to functions/v1/<name>; a JSON body unless `body` is null.
[[nodiscard]] HttpRequest buildFunctionRequest(std::string_view name, const json::value& body,
                                               const QByteArray& method = "POST");

// Reads an edge function's answer. A relay failure (x-relay-error: true) or a status outside
// 200-299 throws BackendError (service Functions) whose body() is the parsed answer, so that
// callers can read e.g. {"error":"pin_invalid"}.
[[nodiscard]] FunctionResult readFunctionAnswer(const HttpResponse& response);

// Edge functions, called with the user's token as Bearer.
class FunctionsClient {
public:
    FunctionsClient(const HttpTransport& transport, AuthClient& auth);

    [[nodiscard]] QCoro::Task<FunctionResult> invoke(std::string_view name,
                                                     const json::value& body = json::object(),
                                                     const QByteArray& method = "POST");
    // invoke() whose whole exchange may take up to `timeout` instead of the usual limit.
    [[nodiscard]] QCoro::Task<FunctionResult> invokeWithin(std::string_view name,
                                                           const json::value& body,
                                                           std::chrono::milliseconds timeout);

private:
    const HttpTransport* m_transport;
    AuthClient* m_auth;
};

}  // namespace korvina::core::backend
