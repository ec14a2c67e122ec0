#pragma once

#include "app/core/app_data.h"
#include "app/shell/account_actions.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace korvina::core {
class AppState;
namespace backend {
class BackendClient;
}
}  // namespace korvina::core

namespace korvina::shell {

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
    // The guarded part of both sign-ins; `staff` sign-ins never record consents.
    static QCoro::Task<void> passwordSignIn(core::AppState* state, Options options, QString email,
                                            QString password, bool remember, bool staff);
    static QCoro::Task<void> activate(core::AppState* state, Options options, bool acceptPrivacy,
                                      bool acceptTerms, QString code, QString fullName,
                                      QString pin);
    static QCoro::Task<void> signUp(core::AppState* state, QString email, QString password,
                                    bool acceptPrivacy, bool acceptTerms, bool productUpdates);
    static QCoro::Task<void> insertCompany(core::AppState* state, QString name);

    core::AppState& m_state;
    Options m_options;
};

// The state's backend client; throws AppError when the program has none.
[[nodiscard]] core::backend::BackendClient& requireBackendClient(core::AppState& state);
// The signed-in user's id; throws AppError without a session.
[[nodiscard]] QString requireSignedInUserId(core::AppState& state);

// Whether consents kept from a sign-up belong to the account that just signed in: both
// acceptances are pending, they were given for this e-mail (case and blanks ignored) and the
// account is not a staff account.
[[nodiscard]] bool pendingConsentsBelongTo(const core::LoginPreferences& login,
                                           const QString& signedInEmail, bool staffAccount);

// Writes the signed-in user's acceptance of the current legal texts (merged into an existing
// row) and keeps the versions and the consent in the state. The caller saves the data file.
// Throws AppError without a session.
QCoro::Task<void> recordLegalAcceptance(core::AppState& state, bool productUpdates);

// The account screen's "Akceptuję aktualne dokumenty": records the current versions with the
// current product-update consent and saves, as a guarded task.
QCoro::Task<std::optional<QString>> acceptCurrentLegalDocuments(core::AppState& state);

}  // namespace korvina::shell
