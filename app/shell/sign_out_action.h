#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace korvina::shell {

class ShellState;

// The question asked before signing out while `unsentCount` changes are still queued (they are
// lost by the sign-out); none when nothing is queued.
[[nodiscard]] std::optional<QString> signOutQuestion(int unsentCount);

// The one sign-out of every screen ("Wyloguj"): disabled while busy, asks first when changes
// are unsent and keeps them when the user says no.
class SignOutAction {
public:
    // `confirm` shows the question and returns true to go on.
    using Confirm = std::function<bool(const QString& question)>;

    SignOutAction(ShellState& state, Confirm confirm);

    [[nodiscard]] bool enabled() const;
    // Returns true when the sign-out was started.
    bool trigger();

private:
    ShellState& m_state;
    Confirm m_confirm;
};

}  // namespace korvina::shell
