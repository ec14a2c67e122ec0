#include "app/core/backend/rest_client.h"

namespace korvina::core::backend {

QCoro::Task<HttpResponse> sendAuthorized(const HttpTransport* transport, AuthClient* auth,
                                         HttpRequest request, Service service) {
    // Each call in its own statement: GCC 12 may destroy temporaries of a co_await
    // expression twice (docs/coroutines.md).
    auto tokenCall = auth->accessTokenForRequest();
    const QString token = co_await std::move(tokenCall);
    authorize(request, Credentials{auth->apiKey(), token}, service);
    auto call = transport->send(std::move(request), service);
    co_return co_await std::move(call);
}

RestClient::RestClient(const HttpTransport& transport, AuthClient& auth, QString schema)
    : m_transport(&transport), m_auth(&auth), m_schema(std::move(schema)) {}

// The request is built here, before any suspension, so the caller's Query and name need not
// outlive the call.
QCoro::Task<RestResult> RestClient::execute(const Query& query) {
    return run(m_transport, m_auth, query, query.toRequest(m_schema));
}

namespace {
QCoro::Task<json::value> dataOf(QCoro::Task<RestResult> task) {
    RestResult result = co_await std::move(task);
    co_return std::move(result.data);
}
}  // namespace

QCoro::Task<json::value> RestClient::fetch(const Query& query) {
    return dataOf(run(m_transport, m_auth, query, query.toRequest(m_schema)));
}

QCoro::Task<json::value> RestClient::rpc(std::string_view name, json::object args) {
    return runRpc(m_transport, m_auth, buildRpcRequest(name, args, m_schema));
}

QCoro::Task<RestResult> RestClient::run(const HttpTransport* transport, AuthClient* auth,
                                        Query query, HttpRequest request) {
    auto call = sendAuthorized(transport, auth, std::move(request), Service::Rest);
    const HttpResponse response = co_await std::move(call);
    co_return readRestAnswer(query, response);
}

QCoro::Task<json::value> RestClient::runRpc(const HttpTransport* transport, AuthClient* auth,
                                            HttpRequest request) {
    auto call = sendAuthorized(transport, auth, std::move(request), Service::Rest);
    const HttpResponse response = co_await std::move(call);
    co_return readRpcAnswer(response);
}

}  // namespace korvina::core::backend
