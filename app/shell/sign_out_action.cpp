#include "app/shell/sign_out_action.h"

#include "app/platform/safe_launch.h"
#include "app/shell/shell_state.h"

namespace korvina::shell {

SignOutAction::SignOutAction(ShellState& state, Confirm confirm)
    : m_state(state), m_confirm(std::move(confirm)) {}

bool SignOutAction::enabled() const {
    return !m_state.busy();
}

QCoro::Task<bool> SignOutAction::trigger() {
    if (!enabled()) co_return false;
    // While the question is open the screen holding this action may be replaced and deleted:
    // past it only locals are used (the state outlives every screen).
    ShellState& state = m_state;
    if (const auto question = state.signOutQuestion()) {
        const Confirm confirm = m_confirm;
        if (!confirm) co_return false;
        QCoro::Task<bool> asking = confirm(*question);
        const bool confirmed = co_await std::move(asking);
        // The state may have changed while the question was open.
        if (!confirmed || state.busy()) co_return false;
    }
    launchDetached(state.signOut(), QStringLiteral("Sign-out: "));
    co_return true;
}

}  // namespace korvina::shell
