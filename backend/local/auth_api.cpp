#include "auth_api.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUuid>

namespace korvina::localbackend {

namespace json = boost::json;

namespace {

constexpr QByteArrayView kApiVersion = "2024-01-01";

bool asksVersionedErrors(const HttpRequest& request) {
    const QByteArray version = request.header("x-supabase-api-version").trimmed();
    return !version.isEmpty() && version >= kApiVersion;
}

json::string toJson(const QString& text) {
    return json::string(text.toStdString());
}

QString textField(const json::object& o, std::string_view key) {
    const auto* v = o.if_contains(key);
    if (!v || !v->is_string()) return {};
    const auto& s = v->get_string();
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

bool isUuid(const QString& text) {
    return !QUuid::fromString(text).isNull();
}

HttpResponse errorResponse(const HttpRequest& request, const AuthError& error) {
    json::object body;
    if (asksVersionedErrors(request)) {
        body["code"] = json::string(error.code.toStdString());
        body["message"] = toJson(error.message);
    } else {
        body["code"] = error.status;
        body["error_code"] = json::string(error.code.toStdString());
        body["msg"] = toJson(error.message);
    }
    for (const auto& [key, value] : error.extra) body[key] = value;
    auto res = HttpResponse::json(error.status, localbackend::serialize(body));
    res.withHeader("x-sb-error-code", error.code);
    return res;
}

// The OAuth form the token endpoint uses for a malformed grant.
HttpResponse oauthError(const char* error, const char* description) {
    json::object body{{"error", error}, {"error_description", description}};
    return HttpResponse::json(400, localbackend::serialize(body));
}

HttpResponse jsonAnswer(const json::object& body) {
    return HttpResponse::json(200, localbackend::serialize(body));
}

AuthError badBody() {
    return {400, "validation_failed", QStringLiteral("Could not parse request body as JSON"), {}};
}

std::optional<json::object> objectBody(const HttpRequest& request) {
    if (request.body.trimmed().isEmpty()) return json::object();
    auto value = parseJsonBody(request.body);
    if (!value || !value->is_object()) return std::nullopt;
    return value->as_object();
}

bool validEmail(const QString& email) {
    static const QRegularExpression shape(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"));
    return email.size() <= 255 && shape.match(email).hasMatch();
}

std::optional<AuthError> passwordProblem(const QString& password) {
    if (password.isEmpty()) {
        return AuthError{
            400, "validation_failed", QStringLiteral("Signup requires a valid password"), {}};
    }
    if (password.size() < AuthApi::minPasswordLength) {
        json::object reasons{{"reasons", json::array{"length"}}};
        return AuthError{422, "weak_password",
                         QStringLiteral("Password should be at least %1 characters.")
                             .arg(AuthApi::minPasswordLength),
                         json::object{{"weak_password", reasons}}};
    }
    return std::nullopt;
}

const QByteArray kHashPassword = "extensions.crypt($1, extensions.gen_salt('bf', 10))";

QByteArray tokenDigest(const QByteArray& token) {
    return QCryptographicHash::hash(token, QCryptographicHash::Sha256).toHex();
}

QByteArray randomToken() {
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

}  // namespace

QString normalizedEmail(const QString& email) {
    return email.trimmed().toLower();
}

CreatedAuthUser createAuthUser(PgConnection& db, const NewAuthUser& user) {
    CreatedAuthUser out;
    const QString email = normalizedEmail(user.email);
    if (!validEmail(email)) {
        out.error = AuthError{400,
                              "validation_failed",
                              QStringLiteral("Unable to validate email address: invalid format"),
                              {}};
        return out;
    }
    if (auto problem = passwordProblem(user.password)) {
        out.error = std::move(problem);
        return out;
    }
    json::object app{{"provider", "email"}, {"providers", json::array{"email"}}};
    for (const auto& [key, value] : user.appMetadata) app[key] = value;
    const auto r = db.exec(
        "insert into auth.users (email, encrypted_password, email_confirmed_at, "
        "confirmation_sent_at, raw_user_meta_data, raw_app_meta_data) "
        "values ($2, " +
            kHashPassword +
            ", case when $3::boolean then now() end, now(), "
            "$4::jsonb, $5::jsonb) on conflict (email) do nothing returning id",
        {user.password.toUtf8(), email.toUtf8(), QByteArray(user.emailConfirmed ? "t" : "f"),
         localbackend::serialize(user.userMetadata), localbackend::serialize(app)});
    if (r.rows() == 0) {
        out.error = AuthError{422,
                              "email_exists",
                              QStringLiteral("A user with this email address has already been "
                                             "registered"),
                              {}};
        return out;
    }
    out.userId = r.text(0, 0);
    return out;
}

bool deleteAuthUser(PgConnection& db, const QString& userId) {
    if (!isUuid(userId)) return false;
    return db.exec("delete from auth.users where id = $1::uuid", {userId.toUtf8()}).affected() > 0;
}

HttpResponse AuthApi::handle(const HttpRequest& request, const QString& path) {
    HttpResponse res;
    if (auto refusal = apiKeyRefusal(m_ctx.signer, request, ServerContext::now())) {
        res = *refusal;
    } else if (path == "/signup" && request.method == "POST") {
        res = signUp(request);
    } else if (path == "/token" && request.method == "POST") {
        res = token(request);
    } else if (path == "/user" && request.method == "GET") {
        res = getUser(request);
    } else if (path == "/user" && request.method == "PUT") {
        res = updateUser(request);
    } else if (path == "/logout" && request.method == "POST") {
        res = logout(request);
    } else if (path.startsWith("/admin/")) {
        res = admin(request, path.mid(6));
    } else {
        res = errorResponse(request, {404, "not_found", QStringLiteral("Not found"), {}});
    }
    if (asksVersionedErrors(request))
        res.withHeader("X-Supabase-Api-Version", kApiVersion.toByteArray());
    return res;
}

HttpResponse AuthApi::signUp(const HttpRequest& request) {
    const auto body = objectBody(request);
    if (!body) return errorResponse(request, badBody());
    if (textField(*body, "email").isEmpty() && !textField(*body, "phone").isEmpty()) {
        return errorResponse(
            request,
            {422, "phone_provider_disabled", QStringLiteral("Phone signups are disabled"), {}});
    }
    NewAuthUser user;
    user.email = textField(*body, "email");
    user.password = textField(*body, "password");
    user.emailConfirmed = m_ctx.config.autoConfirm;
    if (const auto* data = body->if_contains("data"); data && !data->is_null()) {
        if (!data->is_object()) return errorResponse(request, badBody());
        user.userMetadata = data->as_object();
    }
    PgTransaction tx(*m_ctx.admin);
    const auto created = createAuthUser(*m_ctx.admin, user);
    if (created.error) {
        if (created.error->code == "email_exists") {
            return errorResponse(
                request,
                {422, "user_already_exists", QStringLiteral("User already registered"), {}});
        }
        return errorResponse(request, *created.error);
    }
    if (!m_ctx.config.autoConfirm) {
        auto answer = userJson(created.userId);
        tx.commit();
        return jsonAnswer(answer);
    }
    auto session = openSession(created.userId);
    tx.commit();
    return jsonAnswer(session);
}

HttpResponse AuthApi::token(const HttpRequest& request) {
    const auto body = objectBody(request);
    if (!body) return errorResponse(request, badBody());
    const QString grant = request.queryValue("grant_type");
    if (grant == "password") return passwordGrant(request, *body);
    if (grant == "refresh_token") return refreshGrant(request, *body);
    return errorResponse(
        request, {400, "invalid_credentials", QStringLiteral("unsupported_grant_type"), {}});
}

HttpResponse AuthApi::passwordGrant(const HttpRequest& request, const json::object& body) {
    const QString email = normalizedEmail(textField(body, "email"));
    const QString password = textField(body, "password");
    if (email.isEmpty()) {
        if (!textField(body, "phone").isEmpty()) {
            return errorResponse(
                request,
                {422, "phone_provider_disabled", QStringLiteral("Phone logins are disabled"), {}});
        }
        return errorResponse(
            request, {400, "validation_failed", QStringLiteral("missing email or phone"), {}});
    }
    auto& db = *m_ctx.admin;
    const QByteArray window = QByteArray::number(failedSignInWindowMinutes);
    PgTransaction tx(db);
    const auto failures = db.exec(
        "select count(*) from auth.sign_in_failures "
        "where identity = $1 and failed_at > now() - make_interval(mins => $2::int)",
        {email.toUtf8(), window});
    if (failures.value(0, 0).toInt() >= maxFailedSignIns) {
        return errorResponse(
            request,
            {429, "over_request_rate_limit", QStringLiteral("Request rate limit reached"), {}});
    }
    const auto user = db.exec(
        "select id, coalesce(encrypted_password = extensions.crypt($2, encrypted_password), "
        "false), "
        "email_confirmed_at is not null from auth.users where email = $1",
        {email.toUtf8(), password.toUtf8()});
    if (user.rows() == 0 || user.value(0, 1) != "t") {
        db.exec(
            "delete from auth.sign_in_failures "
            "where failed_at < now() - make_interval(mins => $1::int)",
            {window});
        db.exec("insert into auth.sign_in_failures (identity) values ($1)", {email.toUtf8()});
        tx.commit();
        return errorResponse(
            request, {400, "invalid_credentials", QStringLiteral("Invalid login credentials"), {}});
    }
    if (user.value(0, 2) != "t") {
        return errorResponse(
            request, {400, "email_not_confirmed", QStringLiteral("Email not confirmed"), {}});
    }
    db.exec("delete from auth.sign_in_failures where identity = $1", {email.toUtf8()});
    auto session = openSession(user.text(0, 0));
    session["weak_password"] = nullptr;
    tx.commit();
    return jsonAnswer(session);
}

HttpResponse AuthApi::refreshGrant(const HttpRequest& request, const json::object& body) {
    const QByteArray token = textField(body, "refresh_token").toUtf8();
    if (token.isEmpty()) return oauthError("invalid_request", "refresh_token required");
    auto& db = *m_ctx.admin;
    PgTransaction tx(db);
    const auto found = db.exec(
        "select id, revoked, session_id, user_id, extract(epoch from now() - updated_at) "
        "from auth.refresh_tokens where token_hash = $1 for update",
        {tokenDigest(token)});
    if (found.rows() == 0) {
        return errorResponse(request,
                             {400,
                              "refresh_token_not_found",
                              QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"),
                              {}});
    }
    long long parentId = found.value(0, 0).toLongLong();
    const QString sessionId = found.text(0, 2);
    const QString userId = found.text(0, 3);
    if (found.value(0, 1) == "t") {
        // A token traded moments ago may cross with its successor (two requests in flight):
        // it continues the session. Later reuse means a copy escaped: the session ends.
        const auto active = db.exec(
            "select id from auth.refresh_tokens where session_id = $1 and not revoked "
            "order by id desc limit 1 for update",
            {sessionId.toUtf8()});
        if (found.value(0, 4).toDouble() > refreshReuseSeconds || active.rows() == 0) {
            db.exec("delete from auth.sessions where id = $1", {sessionId.toUtf8()});
            tx.commit();
            return errorResponse(request, {400,
                                           "refresh_token_already_used",
                                           QStringLiteral("Invalid Refresh Token: Already Used"),
                                           {}});
        }
        parentId = active.value(0, 0).toLongLong();
    }
    db.exec("update auth.refresh_tokens set revoked = true, updated_at = now() where id = $1",
            {QByteArray::number(parentId)});
    db.exec("update auth.sessions set updated_at = now() where id = $1", {sessionId.toUtf8()});
    const QByteArray next = issueRefreshToken(userId, sessionId, parentId);
    auto session = sessionJson(userId, sessionId, next);
    tx.commit();
    return jsonAnswer(session);
}

std::optional<AuthApi::UserToken> AuthApi::requireUser(const HttpRequest& request,
                                                       AuthError& error) {
    const QByteArray bearer = bearerToken(request);
    if (bearer.isEmpty()) {
        error = {401,
                 "no_authorization",
                 QStringLiteral("This endpoint requires a valid Bearer token"),
                 {}};
        return std::nullopt;
    }
    const auto verified = callerFromToken(m_ctx.signer, bearer, ServerContext::now());
    if (!verified.caller) {
        error = {403,
                 "bad_jwt",
                 verified.failure == CallerFailure::ExpiredToken
                     ? QStringLiteral("invalid JWT: unable to parse or verify signature, token "
                                      "has invalid claims: token is expired")
                     : QStringLiteral("invalid JWT: unable to parse or verify signature, token "
                                      "signature is invalid"),
                 {}};
        return std::nullopt;
    }
    UserToken user{verified.caller->userId, verified.caller->sessionId};
    if (!isUuid(user.userId)) {
        error = {403, "bad_jwt", QStringLiteral("invalid claim: missing sub claim"), {}};
        return std::nullopt;
    }
    const auto r = m_ctx.admin->exec(
        "select exists (select 1 from auth.users where id = $1::uuid), "
        "exists (select 1 from auth.sessions where id::text = $2 and user_id = $1::uuid)",
        {user.userId.toUtf8(), user.sessionId.toUtf8()});
    if (r.value(0, 0) != "t") {
        error = {
            403, "user_not_found", QStringLiteral("User from sub claim in JWT does not exist"), {}};
        return std::nullopt;
    }
    if (r.value(0, 1) != "t") {
        error = {403,
                 "session_not_found",
                 QStringLiteral("Session from session_id claim in JWT does not exist"),
                 {}};
        return std::nullopt;
    }
    return user;
}

HttpResponse AuthApi::getUser(const HttpRequest& request) {
    AuthError error;
    const auto user = requireUser(request, error);
    if (!user) return errorResponse(request, error);
    return jsonAnswer(userJson(user->userId));
}

HttpResponse AuthApi::updateUser(const HttpRequest& request) {
    AuthError error;
    const auto user = requireUser(request, error);
    if (!user) return errorResponse(request, error);
    const auto body = objectBody(request);
    if (!body) return errorResponse(request, badBody());
    auto& db = *m_ctx.admin;
    const QByteArray id = user->userId.toUtf8();
    PgTransaction tx(db);
    if (const QString email = normalizedEmail(textField(*body, "email")); !email.isEmpty()) {
        if (!validEmail(email)) {
            return errorResponse(
                request, {400,
                          "validation_failed",
                          QStringLiteral("Unable to validate email address: invalid format"),
                          {}});
        }
        const auto taken =
            db.exec("select exists (select 1 from auth.users where email = $1 and id <> $2::uuid)",
                    {email.toUtf8(), id});
        if (taken.value(0, 0) == "t") {
            return errorResponse(request,
                                 {422,
                                  "email_exists",
                                  QStringLiteral("A user with this email address has already "
                                                 "been registered"),
                                  {}});
        }
        db.exec(
            "update auth.users set email = $1, email_confirmed_at = coalesce("
            "email_confirmed_at, now()) where id = $2::uuid",
            {email.toUtf8(), id});
    }
    if (body->contains("password")) {
        const QString password = textField(*body, "password");
        if (auto problem = passwordProblem(password)) return errorResponse(request, *problem);
        db.exec(
            "update auth.users set encrypted_password = " + kHashPassword + " where id = $2::uuid",
            {password.toUtf8(), id});
    }
    if (const auto* data = body->if_contains("data"); data && !data->is_null()) {
        if (!data->is_object()) return errorResponse(request, badBody());
        const auto current =
            db.exec("select raw_user_meta_data::text from auth.users where id = $1::uuid", {id});
        auto merged = parseJsonBody(current.value(0, 0)).value_or(json::object());
        if (!merged.is_object()) merged = json::object();
        // As the hosted service does: a null value removes the key.
        for (const auto& [key, value] : data->as_object()) {
            if (value.is_null()) {
                merged.as_object().erase(key);
            } else {
                merged.as_object()[key] = value;
            }
        }
        db.exec("update auth.users set raw_user_meta_data = $1::jsonb where id = $2::uuid",
                {localbackend::serialize(merged), id});
    }
    db.exec("update auth.users set updated_at = now() where id = $1::uuid", {id});
    auto answer = userJson(user->userId);
    tx.commit();
    return jsonAnswer(answer);
}

HttpResponse AuthApi::logout(const HttpRequest& request) {
    const QString scope = request.hasQuery("scope") ? request.queryValue("scope") : "global";
    if (scope != "global" && scope != "local" && scope != "others") {
        return errorResponse(request, {400,
                                       "validation_failed",
                                       QStringLiteral("Unsupported logout scope \"%1\"").arg(scope),
                                       {}});
    }
    AuthError error;
    const auto user = requireUser(request, error);
    if (!user) return errorResponse(request, error);
    const PgParams params{user->userId.toUtf8(), user->sessionId.toUtf8()};
    if (scope == "global") {
        m_ctx.admin->exec("delete from auth.sessions where user_id = $1::uuid", {params[0]});
    } else if (scope == "local") {
        m_ctx.admin->exec("delete from auth.sessions where user_id = $1::uuid and id::text = $2",
                          params);
    } else {
        m_ctx.admin->exec("delete from auth.sessions where user_id = $1::uuid and id::text <> $2",
                          params);
    }
    HttpResponse res;
    res.status = 204;
    return res;
}

HttpResponse AuthApi::admin(const HttpRequest& request, const QString& path) {
    const auto caller = callerFromRequest(m_ctx.signer, request, ServerContext::now());
    if (!caller.caller || caller.caller->role != "service_role") {
        return errorResponse(request, {403, "not_admin", QStringLiteral("User not allowed"), {}});
    }
    const AuthError notFound{404, "user_not_found", QStringLiteral("User not found"), {}};
    if (path == "/users" && request.method == "POST") {
        const auto body = objectBody(request);
        if (!body) return errorResponse(request, badBody());
        NewAuthUser user;
        user.email = textField(*body, "email");
        user.password = textField(*body, "password");
        for (const char* key : {"user_metadata", "app_metadata"}) {
            const auto* v = body->if_contains(key);
            if (v && !v->is_null() && !v->is_object()) return errorResponse(request, badBody());
            if (v && v->is_object()) {
                (key[0] == 'u' ? user.userMetadata : user.appMetadata) = v->as_object();
            }
        }
        const auto* confirm = body->if_contains("email_confirm");
        user.emailConfirmed = confirm && confirm->is_bool() && confirm->as_bool();
        const auto created = createAuthUser(*m_ctx.admin, user);
        if (created.error) return errorResponse(request, *created.error);
        return jsonAnswer(userJson(created.userId));
    }
    if (!path.startsWith("/users/")) {
        return errorResponse(request, {404, "not_found", QStringLiteral("Not found"), {}});
    }
    const QString id = path.mid(7);
    if (request.method == "GET") {
        if (!isUuid(id)) return errorResponse(request, notFound);
        const auto answer = userJson(id);
        if (answer.empty()) return errorResponse(request, notFound);
        return jsonAnswer(answer);
    }
    if (request.method == "DELETE") {
        try {
            if (!deleteAuthUser(*m_ctx.admin, id)) return errorResponse(request, notFound);
        } catch (const PgError& e) {
            // Still referenced, e.g. as a company's owner.
            if (e.sqlstate != "23503") throw;
            return errorResponse(
                request,
                {500, "unexpected_failure", QStringLiteral("Database error deleting user"), {}});
        }
        return jsonAnswer({});
    }
    return errorResponse(request,
                         {405, "method_not_allowed", QStringLiteral("Method not allowed"), {}});
}

json::object AuthApi::openSession(const QString& userId) {
    auto& db = *m_ctx.admin;
    const auto session = db.exec(
        "insert into auth.sessions (user_id) values ($1::uuid) returning id", {userId.toUtf8()});
    const QString sessionId = session.text(0, 0);
    db.exec("update auth.users set last_sign_in_at = now() where id = $1::uuid", {userId.toUtf8()});
    const QByteArray refresh = issueRefreshToken(userId, sessionId, std::nullopt);
    return sessionJson(userId, sessionId, refresh);
}

QByteArray AuthApi::issueRefreshToken(const QString& userId, const QString& sessionId,
                                      std::optional<long long> parentId) {
    const QByteArray token = randomToken();
    m_ctx.admin->exec(
        "insert into auth.refresh_tokens (token_hash, user_id, session_id, parent_id) "
        "values ($1, $2::uuid, $3::uuid, $4::bigint)",
        {tokenDigest(token), userId.toUtf8(), sessionId.toUtf8(),
         parentId ? PgParam(QByteArray::number(*parentId)) : PgParam()});
    return token;
}

json::object AuthApi::userJson(const QString& userId) {
    const auto r = m_ctx.admin->exec("select auth.user_json($1::uuid)::text", {userId.toUtf8()});
    if (r.rows() == 0 || r.isNull(0, 0)) return {};
    auto value = parseJsonBody(r.value(0, 0));
    return value && value->is_object() ? value->as_object() : json::object();
}

json::object AuthApi::sessionJson(const QString& userId, const QString& sessionId,
                                  const QByteArray& refreshToken) {
    json::object user = userJson(userId);
    const auto started = m_ctx.admin->exec(
        "select extract(epoch from created_at)::bigint from auth.sessions where id = $1::uuid",
        {sessionId.toUtf8()});
    const long long now = ServerContext::now();
    const long long expiresAt = now + m_ctx.config.tokenLifetimeSeconds;
    auto member = [&user](std::string_view key) -> json::value {
        const auto* v = user.if_contains(key);
        return v ? *v : json::value();
    };
    json::object claims{
        {"iss", toJson(m_ctx.baseUrl + "/auth/v1")},
        {"sub", toJson(userId)},
        {"aud", member("aud")},
        {"exp", expiresAt},
        {"iat", now},
        {"email", member("email")},
        {"phone", member("phone")},
        {"app_metadata", member("app_metadata")},
        {"user_metadata", member("user_metadata")},
        {"role", member("role")},
        {"aal", "aal1"},
        {"amr", json::array{json::object{{"method", "password"},
                                         {"timestamp", started.value(0, 0).toLongLong()}}}},
        {"session_id", toJson(sessionId)},
        {"is_anonymous", member("is_anonymous")}};
    return json::object{
        {"access_token",
         json::string(m_ctx.signer.sign(localbackend::serialize(claims)).toStdString())},
        {"token_type", "bearer"},
        {"expires_in", m_ctx.config.tokenLifetimeSeconds},
        {"expires_at", expiresAt},
        {"refresh_token", json::string(refreshToken.toStdString())},
        {"user", user}};
}

}  // namespace korvina::localbackend
