#pragma once

#include "app/base/json.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace korvina::core::backend {

// The signed-in user as the auth service describes it.
struct AuthUser {
    QString id;
    QString email;              // empty when the account has none
    json::object userMetadata;  // `user_metadata`
    json::object appMetadata;   // `app_metadata`
    json::object raw;           // the whole user object, kept for the stored session
};

// A login session. `expiresAt` is in Unix seconds.
struct Session {
    QString accessToken;
    QString tokenType = QStringLiteral("bearer");
    std::int64_t expiresIn = 3600;
    std::int64_t expiresAt = 0;
    QString refreshToken;
    AuthUser user;
};

// Reads a user object; `id` must be text. Throws JsonError.
[[nodiscard]] AuthUser userFromJson(const json::object& o);

// Reads a session in the auth service's JSON shape (the token answer, and the stored form).
// `access_token` and `refresh_token` are required texts; a missing `expires_at` is taken from
// the token's `exp` claim, else computed from `expires_in` and `nowSeconds`. Throws JsonError.
[[nodiscard]] Session sessionFromJson(const json::value& v, std::int64_t nowSeconds);
[[nodiscard]] Session sessionFromJsonText(const QByteArray& text, std::int64_t nowSeconds);

// The session in the same shape: access_token, token_type, expires_in, expires_at,
// refresh_token, user. This is the text kept in secure storage.
[[nodiscard]] json::object sessionToJson(const Session& s);
[[nodiscard]] QByteArray sessionToJsonText(const Session& s);

// True when the answer carries a session: access_token, refresh_token and expires_in all set
// (the auth service answers a sign-up that still needs confirmation with a bare user).
[[nodiscard]] bool answerHasSession(const json::value& v);

// The claims of a JWT (the middle part, base64url-decoded), or nothing when the text is not a
// three-part token with a JSON object there. The signature is not checked.
[[nodiscard]] std::optional<json::object> jwtClaims(const QString& token);

}  // namespace korvina::core::backend
