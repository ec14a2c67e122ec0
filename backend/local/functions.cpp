/*
 * Routes a request path to one handler in a fixed table and gives the handlers shared helpers for
 * reading and writing JSON objects. The first path segment picks the handler and the remainder
 * travels on as the sub-path. A handler runs only after its name was found and the caller was read
 * from the request, so it can rely on a filled caller.
 */
#include "functions.h"

#include "functions/staff_account.h"

namespace korvina::localbackend {

namespace {

// Name → handler; a new function adds its line here and its file under functions/.
constexpr FunctionEntry kFunctions[] = {
    {u"business-ai", &businessAi},
    {u"ksef-test", &ksefTest},
    {u"lookup-company", &lookupCompany},
    {u"staff-account", &staffAccount},
};

FunctionHandler findFunction(QStringView name) {
    for (const auto& entry : kFunctions) {
        if (entry.name == name) return entry.handler;
    }
    return nullptr;
}

}  // namespace

HttpResponse functionAnswer(int status, const boost::json::object& body) {
    return HttpResponse::json(status, localbackend::serialize(body));
}

// Unparsable text and valid JSON of another kind, such as an array, both give none, so handlers
// need one check.
std::optional<boost::json::object> functionBody(const FunctionCall& call) {
    auto value = parseJsonBody(call.request.body);
    if (!value || !value->is_object()) return std::nullopt;
    return value->as_object();
}

HttpResponse FunctionsApi::handle(const HttpRequest& request, const QString& path) {
    QString rest = path;
    while (rest.startsWith('/')) rest.remove(0, 1);
    // For "/lookup-company/x" the name is "lookup-company" and the sub-path "/x"; without a second
    // slash the sub-path is empty.
    const auto slash = rest.indexOf('/');
    const QString name = slash < 0 ? rest : rest.left(slash);
    const FunctionHandler handler = findFunction(name);
    if (!handler) {
        return HttpResponse::json(
                   404, R"({"code":"NOT_FOUND","message":"Requested function was not found"})")
            .withHeader("sb-error-code", "NOT_FOUND");
    }
    if (bearerToken(request).isEmpty() && request.header("apikey").isEmpty()) {
        return HttpResponse::json(401, R"({"code":401,"message":"Missing authorization header"})");
    }
    const auto caller = callerFromRequest(m_ctx.signer, request, ServerContext::now());
    if (!caller.caller) return HttpResponse::json(401, R"({"code":401,"message":"Invalid JWT"})");
    // The call holds references to this frame's caller and the request, so a handler must not keep
    // it after returning.
    const FunctionCall call{m_ctx, request, *caller.caller,
                            slash < 0 ? QString() : rest.mid(slash)};
    return handler(call);
}

}  // namespace korvina::localbackend
