#pragma once

#include "app/base/json.h"
#include "app/platform/app_error.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>

namespace korvina::core {
class AppState;
}

namespace korvina::assistant {

// The version of the consent text the owner accepts when switching the assistant on.
inline constexpr auto kAiPolicyVersion = "ai-1.0-2026-10-18";
// The whole assistant call, answer included, may take this long.
inline constexpr std::chrono::seconds kBusinessAiTimeout{55};

// The Polish text of an assistant error code; an unknown code reads as a lost connection.
[[nodiscard]] QString aiErrorMessage(const QString& code);

// The failure of every assistant request: its code and, as the user's message, its text.
class AiServiceError : public AppError {
public:
    explicit AiServiceError(QString code);
    [[nodiscard]] const QString& code() const { return m_code; }

private:
    QString m_code;
};

// The assistant's way to the backend function; it keeps nothing and reads the app state at
// every call, so a reply counts only for the company, user and rights it was asked for.
class BusinessAiRelay {
public:
    explicit BusinessAiRelay(core::AppState& state) : m_state(&state) {}
    [[nodiscard]] core::AppState& state() const { return *m_state; }

private:
    core::AppState* m_state;
};

// The assistant may be used: a company is selected and the member is the owner, may edit
// orders or may view statistics.
[[nodiscard]] bool isAssistantAvailable(const core::AppState& state);
// Role and the four rights as one text; two equal keys mean unchanged rights.
[[nodiscard]] QString assistantAccessKey(const core::AppState& state);

// Calls the `business-ai` function with `action`; the body is the payload, then "action",
// "company_id" and a fresh "request_id". Fails with AiServiceError only: "access_changed"
// when the assistant is not available or the company, user or rights changed while waiting,
// "unauthorized" without a login session, the server's code when it names one, otherwise
// "temporarily_unavailable" (also after 55 seconds without an answer).
[[nodiscard]] QCoro::Task<json::object> callBusinessAi(BusinessAiRelay& relay, QString action,
                                                       json::object payload = {});

// The owner's switch through `set_business_ai_enabled` (the consent version when enabling,
// null when disabling). A refusal fails with "access_changed", an unreachable backend with
// "temporarily_unavailable".
[[nodiscard]] QCoro::Task<void> setCompanyAiEnabled(BusinessAiRelay& relay, bool enabled);

}  // namespace korvina::assistant
