#include "app/core/backend/session.h"

namespace korvina::core::backend {

AuthUser userFromJson(const json::object& o) {
    AuthUser u;
    u.id = requireString(o, "id");
    u.email = optionalString(o, "email").value_or(QString());
    if (const auto* m = findValue(o, "user_metadata"); m && m->is_object())
        u.userMetadata = m->get_object();
    if (const auto* m = findValue(o, "app_metadata"); m && m->is_object())
        u.appMetadata = m->get_object();
    u.raw = o;
    return u;
}

Session sessionFromJson(const json::value& v, std::int64_t nowSeconds) {
    const auto& o = asObject(v, "session");
    Session s;
    s.accessToken = requireString(o, "access_token");
    s.refreshToken = requireString(o, "refresh_token");
    s.tokenType = optionalString(o, "token_type").value_or(QStringLiteral("bearer"));
    s.expiresIn = optionalInt(o, "expires_in").value_or(3600);
    if (const auto at = optionalInt(o, "expires_at")) {
        s.expiresAt = *at;
    } else if (const auto claims = jwtClaims(s.accessToken);
               claims && findValue(*claims, "exp") && optionalInt(*claims, "exp")) {
        s.expiresAt = *optionalInt(*claims, "exp");
    } else {
        s.expiresAt = nowSeconds + s.expiresIn;
    }
    s.user = userFromJson(requireObject(o, "user"));
    return s;
}

Session sessionFromJsonText(const QByteArray& text, std::int64_t nowSeconds) {
    return sessionFromJson(parseJson(text), nowSeconds);
}

json::object sessionToJson(const Session& s) {
    JsonWriter w;
    w.put("access_token", s.accessToken)
        .put("token_type", s.tokenType)
        .put("expires_in", s.expiresIn)
        .put("expires_at", s.expiresAt)
        .put("refresh_token", s.refreshToken)
        .put("user", json::value(s.user.raw));
    return w.take();
}

QByteArray sessionToJsonText(const Session& s) {
    return serializeJson(sessionToJson(s));
}

bool answerHasSession(const json::value& v) {
    if (!v.is_object()) return false;
    const auto& o = v.get_object();
    auto truthyText = [&](std::string_view key) {
        const auto* x = findValue(o, key);
        return x && x->is_string() && !x->get_string().empty();
    };
    const auto* in = findValue(o, "expires_in");
    const bool expires = in && ((in->is_int64() && in->as_int64() != 0) ||
                                (in->is_uint64() && in->as_uint64() != 0) ||
                                (in->is_double() && in->as_double() != 0));
    return truthyText("access_token") && truthyText("refresh_token") && expires;
}

std::optional<json::object> jwtClaims(const QString& token) {
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3) return std::nullopt;
    QByteArray middle = parts[1].toLatin1();
    while (middle.size() % 4 != 0) middle.append('=');
    const auto decoded = QByteArray::fromBase64Encoding(
        middle, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    try {
        auto v = parseJson(*decoded);
        if (!v.is_object()) return std::nullopt;
        return v.get_object();
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

}  // namespace korvina::core::backend
