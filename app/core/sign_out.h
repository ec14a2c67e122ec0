#pragma once

#include "app/core/app_data.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace korvina::core {

class AppState;

// Changes in the offline queue that have not reached the backend, waiting or refused; a sign-out
// discards them, so every sign-out path asks first while this is above zero (shell::SignOutAction).
[[nodiscard]] int unsentChangeCount(const AppState& state);

// Signs the user out at the backend (user-initiated), then resets the state. Call only after
// the user agreed to lose the unsent changes.
QCoro::Task<void> signOutAndResetAppState(AppState& state);

// The data a sign-out leaves: the defaults, keeping only the saved e-mail, remember-me, the
// pending consents, the SMS template and the notification switch.
[[nodiscard]] AppData defaultsKeepingPreferences(const AppData& old);

// Returns the state to its defaults for the next user and saves it. Kept: the saved e-mail,
// remember-me, the pending consents with their e-mail, the SMS template, the notification switch
// and the partner content. The realtime channel of the old company is dropped.
QCoro::Task<void> resetAppStateToDefaults(AppState& state);

}  // namespace korvina::core
