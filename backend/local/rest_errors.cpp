#include "rest_errors.h"

#include <set>

namespace korvina::localbackend::rest {

namespace json = boost::json;

namespace {

json::value textOrNull(const QByteArray& utf8) {
    if (utf8.isEmpty()) return nullptr;
    return json::string(utf8.constData(), utf8.size());
}

const json::string* stringAt(const json::object& o, std::string_view key) {
    const auto* v = o.if_contains(key);
    return v && v->is_string() ? &v->as_string() : nullptr;
}

QByteArray bytes(const json::string* s) {
    return s ? QByteArray(s->data(), qsizetype(s->size())) : QByteArray();
}

// A RAISE whose message or detail is not the JSON the service expects (500 PGRST121).
HttpResponse raiseNotUnderstood(const QByteArray& details, bool inMessage) {
    return errorResponse(
        500, "PGRST121", R"(Could not parse JSON in the "RAISE SQLSTATE 'PGRST'" error)", details,
        inMessage ? "MESSAGE must be a JSON object with obligatory keys: 'code', 'message' and "
                    "optional keys: 'details', 'hint'."
                  : "DETAIL must be a JSON object with obligatory keys: 'status', 'headers' and "
                    "optional key: 'status_text'.");
}

// RAISE SQLSTATE 'PGRST' USING message = '{"code","message","details"?,"hint"?}',
// detail = '{"status","headers","status_text"?}'.
HttpResponse customRaise(const PgError& e) {
    const auto message = parseJsonBody(e.message);
    const json::object* m = message && message->is_object() ? &message->as_object() : nullptr;
    auto optionalText = [m](std::string_view key) {
        const auto* v = m->if_contains(key);
        return !v || v->is_null() || v->is_string();
    };
    if (!m || !stringAt(*m, "code") || !stringAt(*m, "message") || !optionalText("details") ||
        !optionalText("hint")) {
        return raiseNotUnderstood("Invalid JSON value for MESSAGE: '" + e.message + "'", true);
    }
    if (e.detail.isEmpty()) {
        return raiseNotUnderstood("DETAIL is missing in the RAISE statement", false);
    }
    const auto detail = parseJsonBody(e.detail);
    const json::object* d = detail && detail->is_object() ? &detail->as_object() : nullptr;
    const json::value* status = d ? d->if_contains("status") : nullptr;
    const json::value* headers = d ? d->if_contains("headers") : nullptr;
    bool headersAreTexts = headers && headers->is_object();
    if (headersAreTexts) {
        for (const auto& kv : headers->as_object()) headersAreTexts &= kv.value().is_string();
    }
    if (!status || !status->is_int64() || status->as_int64() < 100 || status->as_int64() > 599 ||
        !headersAreTexts) {
        return raiseNotUnderstood("Invalid JSON value for DETAIL: '" + e.detail + "'", false);
    }
    json::object body;
    body["code"] = *stringAt(*m, "code");
    body["details"] = textOrNull(bytes(stringAt(*m, "details")));
    body["hint"] = textOrNull(bytes(stringAt(*m, "hint")));
    body["message"] = *stringAt(*m, "message");
    auto res = HttpResponse::json(int(status->as_int64()), localbackend::serialize(body));
    for (const auto& kv : headers->as_object()) {
        res.withHeader(QByteArray(kv.key().data(), qsizetype(kv.key().size())),
                       bytes(&kv.value().as_string()));
    }
    return res;
}

}  // namespace

HttpResponse errorResponse(int status, const QByteArray& code, const QByteArray& message,
                           const QByteArray& details, const QByteArray& hint) {
    json::object body;
    body["code"] = json::string(code.constData(), code.size());
    body["details"] = textOrNull(details);
    body["hint"] = textOrNull(hint);
    body["message"] = json::string(message.constData(), message.size());
    auto res = HttpResponse::json(status, localbackend::serialize(body));
    if (status == 401) res.withHeader("WWW-Authenticate", "Bearer");
    return res;
}

int statusForSqlState(const QByteArray& state, const QByteArray& message, bool anonymous) {
    if (state == "42501") return anonymous ? 401 : 403;
    if (state == "23505" || state == "23503") return 409;
    if (state == "25006") return 405;
    // pg-safeupdate's refusal is the client's fault; any other cardinality fault the server's.
    if (state == "21000") return message.endsWith("requires a WHERE clause") ? 400 : 500;
    // A token naming a role the database does not have.
    if (state == "22023") {
        return message.startsWith("role") && message.endsWith("does not exist") ? 401 : 400;
    }
    if (state == "42883") return message.startsWith("function xmlagg(") ? 406 : 404;
    if (state == "42P01") return 404;
    if (state == "42P17" || state == "53400") return 500;
    if (state == "P0001") return 400;
    if (state == "57P01") return 503;
    if (state.startsWith("PT")) {
        bool ok = false;
        const int status = state.mid(2).toInt(&ok);
        return ok && status >= 100 && status <= 599 ? status : 500;
    }
    const QByteArray cls = state.left(2);
    if (cls == "08" || cls == "53") return 503;
    if (cls == "0L" || cls == "0P" || cls == "28") return 403;
    static const std::set<QByteArray> serverClasses = {
        "09", "25", "2D", "38", "39", "3B", "40", "54", "55", "57", "58", "F0", "HV", "P0", "XX"};
    if (serverClasses.count(cls)) return 500;
    return 400;
}

HttpResponse databaseErrorResponse(const PgError& e, bool anonymous) {
    if (e.sqlstate == "PGRST") return customRaise(e);
    return errorResponse(statusForSqlState(e.sqlstate, e.message, anonymous), e.sqlstate, e.message,
                         e.detail, e.hint);
}

}  // namespace korvina::localbackend::rest
