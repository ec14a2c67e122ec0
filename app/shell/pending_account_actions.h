#pragma once

#include "app/shell/account_actions.h"

namespace korvina::core {
class AppState;
}

namespace korvina::shell {

// Stands in until the program's account operations are built in: every operation ends at once
// as a guarded task with a clear message, so nothing looks as if it had worked.
class PendingAccountActions final : public AccountActions {
public:
    explicit PendingAccountActions(core::AppState& state) : m_state(state) {}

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

    // The message every operation ends with.
    [[nodiscard]] static QString message();

private:
    QCoro::Task<std::optional<QString>> unavailable();

    core::AppState& m_state;
};

}  // namespace korvina::shell
