#pragma once

#include "app/shell/sign_out_question.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace korvina::shell {

class ShellState;

// The one sign-out of every screen ("Wyloguj"): disabled while busy, asks first when changes
// are unsent and keeps them when the user says no.
class SignOutAction {
public:
    // `confirm` shows the question and completes with true to go on.
    using Confirm = std::function<QCoro::Task<bool>(SignOutQuestion question)>;

    SignOutAction(ShellState& state, Confirm confirm);

    [[nodiscard]] bool enabled() const;
    // Completes with true when the sign-out was started. The action may be deleted while the
    // question is open.
    QCoro::Task<bool> trigger();

private:
    ShellState& m_state;
    Confirm m_confirm;
};

}  // namespace korvina::shell
