#include "app/shell/sign_out_action.h"

#include "app/platform/safe_launch.h"
#include "app/shell/shell_state.h"

namespace korvina::shell {

SignOutAction::SignOutAction(ShellState& state, Confirm confirm)
    : m_state(state), m_confirm(std::move(confirm)) {}

bool SignOutAction::enabled() const {
    return !m_state.busy();
}

bool SignOutAction::trigger() {
    if (!enabled()) return false;
    if (const auto question = m_state.signOutQuestion()) {
        if (!m_confirm || !m_confirm(*question)) return false;
        // The state may have changed while the question was open.
        if (!enabled()) return false;
    }
    launchDetached(m_state.signOut(), QStringLiteral("Sign-out: "));
    return true;
}

}  // namespace korvina::shell
