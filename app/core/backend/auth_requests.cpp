#include "app/core/backend/auth_requests.h"

namespace korvina::core::backend {

namespace {

HttpRequest authRequest(const QByteArray& method, const QByteArray& path, const QString& apiKey,
                        const QString& bearer) {
    HttpRequest r;
    r.method = method;
    r.path = "auth/v1/" + path;
    r.setHeader("apikey", apiKey.toUtf8());
    r.setHeader("Authorization", "Bearer " + bearer.toUtf8());
    r.setHeader("X-Supabase-Api-Version", "2024-01-01");
    r.setHeader("X-Client-Info", "korvina-cpp/0.1");
    return r;
}

void setJsonBody(HttpRequest& r, const json::object& body) {
    r.setHeader("Content-Type", "application/json;charset=UTF-8");
    r.body = base::serializeJson(body);
}

}  // namespace

HttpRequest buildPasswordSignInRequest(const QString& apiKey, const QString& email,
                                       const QString& password) {
    HttpRequest r = authRequest("POST", "token", apiKey, apiKey);
    r.query = "grant_type=password";
    base::JsonWriter w;
    w.put("email", email).put("password", password).put("gotrue_meta_security", json::object());
    setJsonBody(r, w.take());
    return r;
}

HttpRequest buildSignUpRequest(const QString& apiKey, const QString& email, const QString& password,
                               const json::object& data) {
    HttpRequest r = authRequest("POST", "signup", apiKey, apiKey);
    base::JsonWriter w;
    w.put("email", email)
        .put("password", password)
        .put("data", json::value(data))
        .put("gotrue_meta_security", json::object())
        .putNull("code_challenge")
        .putNull("code_challenge_method");
    setJsonBody(r, w.take());
    return r;
}

HttpRequest buildRefreshRequest(const QString& apiKey, const QString& refreshToken) {
    HttpRequest r = authRequest("POST", "token", apiKey, apiKey);
    r.query = "grant_type=refresh_token";
    base::JsonWriter w;
    w.put("refresh_token", refreshToken);
    setJsonBody(r, w.take());
    return r;
}

HttpRequest buildSignOutRequest(const QString& apiKey, const QString& accessToken,
                                SignOutScope scope) {
    HttpRequest r = authRequest("POST", "logout", apiKey, accessToken);
    switch (scope) {
        case SignOutScope::Global:
            r.query = "scope=global";
            break;
        case SignOutScope::Local:
            r.query = "scope=local";
            break;
        case SignOutScope::Others:
            r.query = "scope=others";
            break;
    }
    return r;
}

HttpRequest buildGetUserRequest(const QString& apiKey, const QString& accessToken) {
    return authRequest("GET", "user", apiKey, accessToken);
}

}  // namespace korvina::core::backend
