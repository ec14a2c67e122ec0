#include "app/core/backend/session.h"

namespace korvina::core::backend {

AuthUser userFromJson(const json::object& o) {
    AuthUser u;
    u.id = base::requireString(o, "id");
    u.email = base::optionalString(o, "email").value_or(QString());
    if (const auto* m = base::findValue(o, "user_metadata"); m && m->is_object())
        u.userMetadata = m->get_object();
    if (const auto* m = base::findValue(o, "app_metadata"); m && m->is_object())
        u.appMetadata = m->get_object();
    u.raw = o;
    return u;
}

Session sessionFromJson(const json::value& v, std::int64_t nowSeconds) {
    const auto& o = base::asObject(v, "session");
    Session s;
    s.accessToken = base::requireString(o, "access_token");
    s.refreshToken = base::requireString(o, "refresh_token");
    s.tokenType = base::optionalString(o, "token_type").value_or(QStringLiteral("bearer"));
    s.expiresIn = base::optionalInt(o, "expires_in").value_or(3600);
    if (const auto at = base::optionalInt(o, "expires_at")) {
        s.expiresAt = *at;
    } else if (const auto claims = jwtClaims(s.accessToken);
               claims && base::findValue(*claims, "exp") && base::optionalInt(*claims, "exp")) {
        s.expiresAt = *base::optionalInt(*claims, "exp");
    } else {
        s.expiresAt = nowSeconds + s.expiresIn;
    }
    s.user = userFromJson(base::requireObject(o, "user"));
    return s;
}

Session sessionFromJsonText(const QByteArray& text, std::int64_t nowSeconds) {
    return sessionFromJson(base::parseJson(text), nowSeconds);
}

json::object sessionToJson(const Session& s) {
    base::JsonWriter w;
    w.put("access_token", s.accessToken)
        .put("token_type", s.tokenType)
        .put("expires_in", s.expiresIn)
        .put("expires_at", s.expiresAt)
        .put("refresh_token", s.refreshToken)
        .put("user", json::value(s.user.raw));
    return w.take();
}

QByteArray sessionToJsonText(const Session& s) {
    return base::serializeJson(sessionToJson(s));
}

bool answerHasSession(const json::value& v) {
    if (!v.is_object()) return false;
    const auto& o = v.get_object();
    auto truthyText = [&](std::string_view key) {
        const auto* x = base::findValue(o, key);
        return x && x->is_string() && !x->get_string().empty();
    };
    const auto* in = base::findValue(o, "expires_in");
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
        auto v = base::parseJson(*decoded);
        if (!v.is_object()) return std::nullopt;
        return v.get_object();
    } catch (const base::JsonError&) {
        return std::nullopt;
    }
}

}  // namespace korvina::core::backend
