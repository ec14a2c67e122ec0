#pragma once

#include "app/core/backend/auth_client.h"
#include "app/core/backend/http_transport.h"
#include "app/core/backend/rest_query.h"

#include <qcoro/qcorotask.h>

namespace korvina::core::backend {

// Tables and stored procedures (B/rest/v1), authorised with the current session's token
// (or the key when signed out). Failures are BackendError with service Rest.
class RestClient {
public:
    RestClient(const HttpTransport& transport, AuthClient& auth,
               QString schema = QStringLiteral("public"));

    // Runs a query; see readRestAnswer for the shape of the result.
    [[nodiscard]] QCoro::Task<RestResult> execute(const Query& query);
    // execute() giving the data only.
    [[nodiscard]] QCoro::Task<json::value> fetch(const Query& query);
    // Calls rest/v1/rpc/<name> with named arguments; the result or null.
    [[nodiscard]] QCoro::Task<json::value> rpc(std::string_view name, json::object args = {});

private:
    static QCoro::Task<RestResult> run(const HttpTransport* transport, AuthClient* auth,
                                       Query query, HttpRequest request);
    static QCoro::Task<json::value> runRpc(const HttpTransport* transport, AuthClient* auth,
                                           HttpRequest request);

    const HttpTransport* m_transport;
    AuthClient* m_auth;
    QString m_schema;
};

// Sends `request` after stamping the current credentials on it: the one path every data call
// of the client takes.
[[nodiscard]] QCoro::Task<HttpResponse> sendAuthorized(const HttpTransport* transport,
                                                       AuthClient* auth, HttpRequest request,
                                                       Service service);

}  // namespace korvina::core::backend
