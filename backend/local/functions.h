#pragma once

#include "caller.h"
#include "server.h"

#include <boost/json.hpp>

#include <QStringView>

#include <optional>

namespace korvina::localbackend {

// What an edge function is given: the request and its verified caller (a signed-in user or
// one of the API keys).
struct FunctionCall {
    ServerContext& server;
    const HttpRequest& request;
    const Caller& caller;
    QString subPath;  // what follows the function's name in the address, "" or "/..."
};

using FunctionHandler = HttpResponse (*)(const FunctionCall& call);

struct FunctionEntry {
    QStringView name;
    FunctionHandler handler;
};

// The edge functions, one file each under functions/.
HttpResponse lookupCompany(const FunctionCall& call);
HttpResponse ksefTest(const FunctionCall& call);
HttpResponse businessAi(const FunctionCall& call);

// A JSON answer of a function.
HttpResponse functionAnswer(int status, const boost::json::object& body);
// The request body as a JSON object; none when it is not one.
std::optional<boost::json::object> functionBody(const FunctionCall& call);

// /functions/v1/<name>: verifies the caller's token as the hosted gateway does and hands the
// call to the function of that name.
class FunctionsApi {
public:
    explicit FunctionsApi(ServerContext& ctx) : m_ctx(ctx) {}
    HttpResponse handle(const HttpRequest& request, const QString& path);

private:
    ServerContext& m_ctx;
};

}  // namespace korvina::localbackend
