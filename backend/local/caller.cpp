#include "caller.h"

#include "pg.h"

namespace korvina::localbackend {

QByteArray makeApiKey(const JwtSigner& signer, const QString& role) {
    // Fixed iat/exp keep the key stable across restarts with the same secret.
    return signer.sign(R"({"iss":"supabase","ref":"local","role":")" + role.toUtf8() +
                       R"(","iat":1767225600,"exp":2082758400})");
}

CallerResult callerFromToken(const JwtSigner& signer, const QByteArray& token, long long now) {
    CallerResult out;
    const auto verified = signer.verify(token, now);
    if (verified.failure) {
        out.failure = *verified.failure == JwtSigner::Failure::Expired ? CallerFailure::ExpiredToken
                                                                       : CallerFailure::BadToken;
        return out;
    }
    const auto& claims = *verified.claims;
    const auto* role = claims.if_contains("role");
    if (!role || !role->is_string()) {
        out.failure = CallerFailure::BadToken;
        return out;
    }
    Caller caller;
    caller.role = QString::fromUtf8(role->as_string().c_str());
    if (caller.role != "anon" && caller.role != "authenticated" && caller.role != "service_role") {
        out.failure = CallerFailure::BadToken;
        return out;
    }
    caller.claimsJson = verified.claimsJson;
    if (const auto* sub = claims.if_contains("sub"); sub && sub->is_string()) {
        caller.userId = QString::fromUtf8(sub->as_string().c_str());
    }
    if (const auto* sid = claims.if_contains("session_id"); sid && sid->is_string()) {
        caller.sessionId = QString::fromUtf8(sid->as_string().c_str());
    }
    out.caller = caller;
    return out;
}

void actAsCaller(PgConnection& db, const Caller& caller, const HttpRequest& request) {
    db.exec(
        "select set_config('role', $1, true), set_config('request.jwt.claims', $2, true), "
        "set_config('request.jwt.claim.sub', $3, true), "
        "set_config('request.jwt.claim.role', $1, true), "
        "set_config('request.method', $4, true), set_config('request.path', $5, true), "
        "set_config('search_path', 'public, extensions', true), "
        // As the hosted roles have: one stuck statement must not hold up every caller.
        "set_config('statement_timeout', '8s', true)",
        {caller.role.toUtf8(), caller.claimsJson, caller.userId.toUtf8(), request.method,
         request.path.toUtf8()});
}

QByteArray bearerToken(const HttpRequest& request) {
    const QByteArray auth = request.header("authorization").trimmed();
    if (auth.size() > 7 && auth.left(7).toLower() == "bearer ") return auth.mid(7).trimmed();
    return {};
}

std::optional<HttpResponse> apiKeyRefusal(const JwtSigner& signer, const HttpRequest& request,
                                          long long now) {
    QByteArray key = request.header("apikey");
    if (key.isEmpty()) key = request.queryValue("apikey").toUtf8();
    if (key.isEmpty()) {
        return HttpResponse::json(
            401, R"({"message":"No API key found in request",)"
                 R"("hint":"No `apikey` request header or url param was found."})");
    }
    const auto keyCaller = callerFromToken(signer, key, now);
    if (keyCaller.caller && !keyCaller.caller->isUser()) return std::nullopt;
    return HttpResponse::json(
        401, R"({"message":"Invalid API key",)"
             R"("hint":"Double check your Supabase `anon` or `service_role` API key."})");
}

CallerResult callerFromRequest(const JwtSigner& signer, const HttpRequest& request, long long now) {
    QByteArray key = request.header("apikey");
    if (key.isEmpty()) key = request.queryValue("apikey").toUtf8();
    const QByteArray bearer = bearerToken(request);
    if (key.isEmpty() && bearer.isEmpty()) return {};
    if (!key.isEmpty()) {
        auto keyCaller = callerFromToken(signer, key, now);
        if (!keyCaller.caller || keyCaller.caller->isUser()) {
            CallerResult bad;
            bad.failure = CallerFailure::BadApiKey;
            return bad;
        }
        if (bearer.isEmpty() || bearer == key || !looksLikeJwt(bearer)) return keyCaller;
    }
    return callerFromToken(signer, bearer, now);
}

}  // namespace korvina::localbackend
