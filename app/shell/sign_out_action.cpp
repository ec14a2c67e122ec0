#include "app/shell/sign_out_action.h"

#include "app/platform/safe_launch.h"
#include "app/shell/shell_state.h"

namespace korvina::shell {

namespace {
QString unsentChanges(int n) {
    if (n == 1) return QStringLiteral("1 niewysłaną zmianę");
    const int lastTwo = n % 100;
    const int last = n % 10;
    if (last >= 2 && last <= 4 && !(lastTwo >= 12 && lastTwo <= 14))
        return QStringLiteral("%1 niewysłane zmiany").arg(n);
    return QStringLiteral("%1 niewysłanych zmian").arg(n);
}
}  // namespace

std::optional<QString> signOutQuestion(int unsentCount) {
    if (unsentCount <= 0) return std::nullopt;
    return QStringLiteral(
               "Masz %1. Wylogowanie usunie je z tego urządzenia i nie trafią do lakierni. "
               "Czy na pewno chcesz się wylogować?")
        .arg(unsentChanges(unsentCount));
}

SignOutAction::SignOutAction(ShellState& state, Confirm confirm)
    : m_state(state), m_confirm(std::move(confirm)) {}

bool SignOutAction::enabled() const {
    return !m_state.busy();
}

bool SignOutAction::trigger() {
    if (!enabled()) return false;
    if (const auto question = signOutQuestion(m_state.unsentChangeCount())) {
        if (!m_confirm || !m_confirm(*question)) return false;
        // The state may have changed while the question was open.
        if (!enabled()) return false;
    }
    launchDetached(m_state.signOut(), QStringLiteral("Sign-out: "));
    return true;
}

}  // namespace korvina::shell
