#pragma once

#include "app/shell/shell_state.h"

namespace korvina::core {
class AppState;
}

namespace korvina::shell {

// The shell's view of the program's AppState.
class AppStateShellState final : public ShellState {
    Q_OBJECT
public:
    explicit AppStateShellState(core::AppState& state, QObject* parent = nullptr);

    [[nodiscard]] core::AppState& appState() const { return m_state; }

    [[nodiscard]] bool hasSession() const override;
    [[nodiscard]] bool isStaffAccountSession() const override;
    [[nodiscard]] std::optional<QString> companyId() const override;
    [[nodiscard]] QString companyName() const override;
    [[nodiscard]] MemberAccess access() const override;
    [[nodiscard]] bool busy() const override;
    [[nodiscard]] bool syncing() const override;
    [[nodiscard]] std::optional<QString> syncMessage() const override;
    [[nodiscard]] std::optional<QString> lastError() const override;
    [[nodiscard]] std::optional<QString> lastNotice() const override;
    [[nodiscard]] std::optional<SignOutQuestion> signOutQuestion() const override;
    [[nodiscard]] std::optional<QString> dataFileMessage() const override;
    [[nodiscard]] bool dataFileWritesHeld() const override;
    [[nodiscard]] QString startDataFileAnewQuestion() const override;
    QCoro::Task<void> retryDataFile() override;
    QCoro::Task<void> startDataFileAnew() override;
    void dismissDataFileNotice() override;
    [[nodiscard]] QString savedLoginEmail() const override;
    [[nodiscard]] bool rememberLogin() const override;
    QCoro::Task<void> syncCompany() override;
    QCoro::Task<void> signOut() override;

private:
    core::AppState& m_state;
};

}  // namespace korvina::shell
