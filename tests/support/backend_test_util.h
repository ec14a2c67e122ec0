#pragma once

#include "app/core/backend/backend_client.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <optional>

namespace korvina::core::backend::test {

// Runs the task and returns the BackendError it failed with (a test failure when it did not).
template <typename T>
std::optional<BackendError> failureOf(QCoro::Task<T> task) {
    try {
        korvina::test::waitFor(std::move(task));
    } catch (const BackendError& e) {
        return e;
    }
    ADD_FAILURE() << "the call did not fail with a BackendError";
    return std::nullopt;
}

// A JWT-shaped token (unsigned) with the given claims.
inline QString makeToken(const json::object& claims) {
    const auto part = [](const QByteArray& text) {
        return text.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    return QString::fromLatin1(part(R"({"alg":"HS256","typ":"JWT"})") + '.' +
                               part(base::serializeJson(claims)) + ".c2ln");
}

// A token answer of the auth service for `userId`, expiring `expiresIn` seconds after `now`.
inline QByteArray sessionAnswer(const QString& access, const QString& refresh, std::int64_t now,
                                std::int64_t expiresIn = 3600,
                                const QString& userId = QStringLiteral("u-1")) {
    json::object user{{"id", base::toJsonString(userId)},
                      {"email", "owner@lakiernia.pl"},
                      {"user_metadata", json::object{{"staff_account", false}}}};
    json::object o{{"access_token", base::toJsonString(access)},
                   {"token_type", "bearer"},
                   {"expires_in", expiresIn},
                   {"expires_at", now + expiresIn},
                   {"refresh_token", base::toJsonString(refresh)},
                   {"user", user}};
    return base::serializeJson(o);
}

}  // namespace korvina::core::backend::test
