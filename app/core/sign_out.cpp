#include "app/core/sign_out.h"

#include "app/core/app_state.h"
#include "app/core/data_file.h"
#include "app/core/workspace.h"

namespace korvina::core {

int unsentChangeCount(const AppState& state) {
    // Refused changes never reached the backend either, and the reset drops them too.
    return static_cast<int>(state.data().pendingOperations.size() +
                            state.data().rejectedOperations.size());
}

QCoro::Task<void> signOutAndResetAppState(AppState& state) {
    if (BackendLink* backend = state.backend()) {
        QCoro::Task<void> signOut = backend->signOut();
        co_await std::move(signOut);
    }
    QCoro::Task<void> reset = resetAppStateToDefaults(state);
    co_await std::move(reset);
}

AppData defaultsKeepingPreferences(const AppData& old) {
    AppData fresh;
    fresh.login.savedLoginEmail = old.login.savedLoginEmail;
    fresh.login.rememberLogin = old.login.rememberLogin;
    fresh.login.pendingTermsAcceptance = old.login.pendingTermsAcceptance;
    fresh.login.pendingPrivacyAcceptance = old.login.pendingPrivacyAcceptance;
    fresh.login.pendingProductUpdates = old.login.pendingProductUpdates;
    fresh.login.pendingAcceptanceEmail = old.login.pendingAcceptanceEmail;
    fresh.readySmsTemplate = old.readySmsTemplate;
    fresh.notificationsEnabled = old.notificationsEnabled;
    return fresh;
}

QCoro::Task<void> resetAppStateToDefaults(AppState& state) {
    AppData fresh = defaultsKeepingPreferences(state.data());
    state.dropCompanyChannel();
    state.replaceData(std::move(fresh));
    state.productionWorkspace().reset();
    state.setLastSyncedAt(std::nullopt);
    state.setSyncMessage(std::nullopt);
    // The messages were the previous user's: the sign-in screen starts clean.
    state.setLastError(std::nullopt);
    state.setLastNotice(std::nullopt);
    state.announceReset();
    QCoro::Task<void> save = saveAppStateToDataFile(state);
    co_await std::move(save);
}

}  // namespace korvina::core
