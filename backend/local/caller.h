#pragma once

#include "http.h"
#include "jwt.h"

#include <QString>

#include <optional>

namespace korvina::localbackend {

// Who is calling: the database role to run as and the claims that policies read.
struct Caller {
    QString role;           // anon, authenticated or service_role
    QByteArray claimsJson;  // the token's claims as JSON
    QString userId;         // `sub`, empty for API keys
    QString sessionId;      // `session_id`, empty for API keys
    [[nodiscard]] bool isUser() const { return !userId.isEmpty(); }
};

enum class CallerFailure { NoApiKey, BadApiKey, BadToken, ExpiredToken };

struct CallerResult {
    std::optional<Caller> caller;
    CallerFailure failure = CallerFailure::NoApiKey;
};

// The API key JWT for `role` (anon or service_role), the same for every start with one secret.
QByteArray makeApiKey(const JwtSigner& signer, const QString& role);

// Reads the caller from one token (user access token or API key).
CallerResult callerFromToken(const JwtSigner& signer, const QByteArray& token, long long now);

// Reads the caller of an HTTP request: the `apikey` header must be one of our keys; a Bearer
// that is a token we signed (and not the key itself) makes the call the user's.
CallerResult callerFromRequest(const JwtSigner& signer, const HttpRequest& request, long long now);

// The gateway's refusal (401) of a request without one of our API keys in the `apikey` header
// or query parameter; none when the key is good.
std::optional<HttpResponse> apiKeyRefusal(const JwtSigner& signer, const HttpRequest& request,
                                          long long now);

class PgConnection;

// Makes the open transaction on `db` run as the caller, as the hosted REST gateway does: the
// caller's role and claims (what auth.uid() and the policies read), the request's method and
// path, and the public search path.
void actAsCaller(PgConnection& db, const Caller& caller, const HttpRequest& request);

// The bearer token of the request, or empty.
QByteArray bearerToken(const HttpRequest& request);

}  // namespace korvina::localbackend
