#pragma once

#include "caller.h"
#include "server.h"

#include <boost/json.hpp>

#include <optional>

namespace korvina::localbackend {

// A refusal of the auth service: HTTP status, error code and message, plus members some
// codes add to the body (weak_password).
struct AuthError {
    int status = 400;
    QByteArray code;
    QString message;
    boost::json::object extra;
};

struct NewAuthUser {
    QString email;
    QString password;
    boost::json::object userMetadata;
    boost::json::object appMetadata;  // added to the e-mail provider's entries
    bool emailConfirmed = true;
};

struct CreatedAuthUser {
    QString userId;
    std::optional<AuthError> error;  // validation_failed, weak_password or email_exists
};

// Creates a user whose password is stored only as a bcrypt hash. Runs on `db` as it is, so
// that edge functions can create a user inside their own transaction.
CreatedAuthUser createAuthUser(PgConnection& db, const NewAuthUser& user);
// Removes the user with their sessions; false when there was no such user.
bool deleteAuthUser(PgConnection& db, const QString& userId);

// The lower-case, trimmed address the service keys users by.
QString normalizedEmail(const QString& email);

// The GoTrue-compatible service under /auth/v1: sign-up, password and refresh-token grants,
// the user, sign-out and the admin calls of the service role.
class AuthApi {
public:
    // Failed password sign-ins allowed per identity within the window before 429.
    static constexpr int maxFailedSignIns = 5;
    static constexpr int failedSignInWindowMinutes = 15;
    // A rotated refresh token still answers this long, for requests that crossed in flight.
    static constexpr int refreshReuseSeconds = 10;
    static constexpr int minPasswordLength = 6;

    explicit AuthApi(ServerContext& ctx) : m_ctx(ctx) {}
    HttpResponse handle(const HttpRequest& request, const QString& path);

private:
    struct UserToken {
        QString userId;
        QString sessionId;
    };
    HttpResponse signUp(const HttpRequest& request);
    HttpResponse token(const HttpRequest& request);
    HttpResponse passwordGrant(const HttpRequest& request, const boost::json::object& body);
    HttpResponse refreshGrant(const HttpRequest& request, const boost::json::object& body);
    HttpResponse getUser(const HttpRequest& request);
    HttpResponse updateUser(const HttpRequest& request);
    HttpResponse logout(const HttpRequest& request);
    HttpResponse admin(const HttpRequest& request, const QString& path);

    // The signed-in user of the Bearer token, or the refusal /user and /logout answer with.
    std::optional<UserToken> requireUser(const HttpRequest& request, AuthError& error);
    // A new session of the user (inside the open transaction); its session JSON.
    boost::json::object openSession(const QString& userId);
    // A new refresh token of the session (inside the open transaction); the plain token.
    QByteArray issueRefreshToken(const QString& userId, const QString& sessionId,
                                 std::optional<long long> parentId);
    boost::json::object sessionJson(const QString& userId, const QString& sessionId,
                                    const QByteArray& refreshToken);
    boost::json::object userJson(const QString& userId);

    ServerContext& m_ctx;
};

}  // namespace korvina::localbackend
