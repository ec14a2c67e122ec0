#include "app/core/backend/functions_client.h"

#include "app/core/backend/rest_client.h"

namespace korvina::core::backend {

namespace {

QCoro::Task<FunctionResult> runFunction(const HttpTransport* transport, AuthClient* auth,
                                        HttpRequest request) {
    auto call = sendAuthorized(transport, auth, std::move(request), Service::Functions);
    const HttpResponse response = co_await std::move(call);
    co_return readFunctionAnswer(response);
}

}  // namespace

HttpRequest buildFunctionRequest(std::string_view name, const json::value& body,
                                 const QByteArray& method) {
    requireSlug(name, "function");
    HttpRequest r;
    r.method = method;
    r.path = "functions/v1/" + QByteArray(name.data(), static_cast<qsizetype>(name.size()));
    r.setHeader("X-Client-Info", "korvina-cpp/0.1");
    if (!body.is_null()) {
        r.setHeader("Content-Type", "application/json");
        r.body = base::serializeJson(body);
    }
    return r;
}

FunctionResult readFunctionAnswer(const HttpResponse& response) {
    const auto relay = response.header("x-relay-error");
    if (relay && relay->trimmed().toLower() == "true") {
        BackendError::Answer a;
        a.httpStatus = response.status;
        a.message = QStringLiteral("Relay Error invoking the Edge Function");
        a.code = QStringLiteral("relay_error");
        throw BackendError::answered(Service::Functions, std::move(a));
    }
    if (!response.isSuccess()) {
        throw errorFromAnswer(Service::Functions, response.status, response.headers, response.body);
    }
    FunctionResult result;
    result.status = response.status;
    result.bytes = response.body;
    result.contentType = response.header("Content-Type").value_or(QByteArray());
    if (result.contentType.toLower().contains("json") && !response.body.trimmed().isEmpty()) {
        try {
            result.data = base::parseJson(response.body);
        } catch (const base::JsonError&) {
            throw BackendError::invalidAnswer(Service::Functions, response.status,
                                              QStringLiteral("function result"));
        }
    }
    return result;
}

FunctionsClient::FunctionsClient(const HttpTransport& transport, AuthClient& auth)
    : m_transport(&transport), m_auth(&auth) {}

QCoro::Task<FunctionResult> FunctionsClient::invoke(std::string_view name, const json::value& body,
                                                    const QByteArray& method) {
    return runFunction(m_transport, m_auth, buildFunctionRequest(name, body, method));
}

QCoro::Task<FunctionResult> FunctionsClient::invokeWithin(std::string_view name,
                                                          const json::value& body,
                                                          std::chrono::milliseconds timeout) {
    HttpRequest request = buildFunctionRequest(name, body);
    request.timeout = timeout;
    return runFunction(m_transport, m_auth, std::move(request));
}

}  // namespace korvina::core::backend
