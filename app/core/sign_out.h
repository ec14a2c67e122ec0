#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina::core {

class AppState;

// What every sign-out path asks first when changes made offline have not reached the
// backend yet: signing out discards them.
struct SignOutQuestion {
    int unsentCount = 0;
    QString title;
    QString text;
    QString confirmLabel;
    QString cancelLabel;
};

// The question to ask before signing out, or nothing when no change is waiting.
[[nodiscard]] std::optional<SignOutQuestion> signOutQuestion(const AppState& state);

// Signs the user out at the backend (user-initiated), then resets the state. Call only after
// the user answered signOutQuestion.
QCoro::Task<void> signOutAndResetAppState(AppState& state);

// Returns the state to its defaults for the next user and saves it. Kept: the saved e-mail,
// remember-me, the three pending consent flags, the SMS template, the notification switch
// and the partner content. The realtime channel of the old company is dropped.
QCoro::Task<void> resetAppStateToDefaults(AppState& state);

}  // namespace korvina::core
