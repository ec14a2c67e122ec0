// ksef-test: the stand-in of the KSeF TEST function. It sends nothing to KSeF, so the only
// route it answers is the status query, and no document has a status there yet; the caller
// counts every document it does not mention as not sent.
#include "functions.h"

namespace korvina::localbackend {

namespace json = boost::json;

namespace {

constexpr std::size_t kMaxIdsPerQuery = 100;

HttpResponse refusal(int status, const char* message) {
    return functionAnswer(status, json::object{{"error", message}});
}

}  // namespace

HttpResponse ksefTest(const FunctionCall& call) {
    // "/companies/<id>/statuses"; the path arrives decoded.
    const QStringList parts = call.subPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() != 3 || parts[0] != QLatin1String("companies") ||
        parts[2] != QLatin1String("statuses")) {
        return refusal(404, "not_found");
    }
    if (call.request.method != "POST") return refusal(405, "method_not_allowed");
    if (!call.caller.isUser()) return refusal(401, "not_signed_in");
    const QString& company = parts[1];
    const auto owner = call.server.admin->exec(
        "select 1 from public.companies where id::text = $1 and owner_user_id::text = $2",
        {company.toUtf8(), call.caller.userId.toUtf8()});
    if (owner.rows() == 0) return refusal(403, "forbidden");

    const auto body = functionBody(call);
    const json::value* ids = body ? body->if_contains("invoiceIds") : nullptr;
    if (!ids || !ids->is_array() || ids->as_array().size() > kMaxIdsPerQuery) {
        return refusal(400, "invalid_invoice_ids");
    }
    for (const json::value& id : ids->as_array()) {
        if (!id.is_string()) return refusal(400, "invalid_invoice_ids");
    }
    return functionAnswer(200, json::object{{"environment", "TEST"}, {"documents", json::array()}});
}

}  // namespace korvina::localbackend
