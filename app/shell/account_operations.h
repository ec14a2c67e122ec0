#pragma once

#include "app/shell/account_actions.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace korvina::core {
class AppState;
}

namespace korvina::shell {

// The versions of the legal texts an acceptance records.
inline constexpr auto kTermsVersion = "1.3-2026-10-13";
inline constexpr auto kPrivacyVersion = "1.6-2026-10-19";

// The account operations of the program's state: owner sign-in and sign-up, employee
// activation and PIN sign-in, shop creation. Calls go through the state's backend client.
class AccountOperations final : public AccountActions {
public:
    struct Options {
        // Prefix of staff passwords; the same build setting the backend's staff function uses.
        QString staffPasswordPrefix;
        // Deletes the stored login session from secure storage (remember-login off). Not set:
        // nothing is stored by the program yet.
        std::function<QCoro::Task<void>()> forgetStoredSession;
    };

    // Options from the build settings; no session store.
    explicit AccountOperations(core::AppState& state);
    AccountOperations(core::AppState& state, Options options);

    QCoro::Task<std::optional<QString>> signInAccount(QString email, QString password,
                                                      bool remember) override;
    QCoro::Task<std::optional<QString>> signInStaffWithPin(QString code, QString pin,
                                                           bool remember) override;
    QCoro::Task<std::optional<QString>> activateStaffAccount(bool acceptPrivacy, bool acceptTerms,
                                                             QString code, QString fullName,
                                                             QString pin) override;
    QCoro::Task<std::optional<QString>> signUpOwner(QString email, QString password,
                                                    bool acceptPrivacy, bool acceptTerms,
                                                    bool productUpdates) override;
    QCoro::Task<std::optional<QString>> createCompany(QString name) override;

private:
    core::AppState& m_state;
    Options m_options;
};

// Writes the signed-in user's acceptance of the current legal texts (merged into an existing
// row) and keeps the versions and the consent in the state. The caller saves the data file.
// Throws AppError without a session.
QCoro::Task<void> recordLegalAcceptance(core::AppState& state, bool productUpdates);

// The account screen's "Akceptuję aktualne dokumenty": records the current versions with the
// current product-update consent and saves, as a guarded task.
QCoro::Task<std::optional<QString>> acceptCurrentLegalDocuments(core::AppState& state);

}  // namespace korvina::shell
