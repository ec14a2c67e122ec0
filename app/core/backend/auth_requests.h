#pragma once

#include "app/base/json.h"
#include "app/core/backend/http_request.h"

#include <QString>

namespace korvina::core::backend {

enum class SignOutScope { Global, Local, Others };

// Requests of the auth service (B/auth/v1). Every one carries the key as `apikey` and as
// Bearer, except where the user's token replaces the Bearer, plus the API version header
// that makes the service answer errors as {code, message}.
[[nodiscard]] HttpRequest buildPasswordSignInRequest(const QString& apiKey, const QString& email,
                                                     const QString& password);
// `data` becomes the user's metadata; no redirect, implicit flow (no code challenge).
[[nodiscard]] HttpRequest buildSignUpRequest(const QString& apiKey, const QString& email,
                                             const QString& password,
                                             const json::object& data = {});
[[nodiscard]] HttpRequest buildRefreshRequest(const QString& apiKey, const QString& refreshToken);
[[nodiscard]] HttpRequest buildSignOutRequest(const QString& apiKey, const QString& accessToken,
                                              SignOutScope scope);
[[nodiscard]] HttpRequest buildGetUserRequest(const QString& apiKey, const QString& accessToken);

}  // namespace korvina::core::backend
