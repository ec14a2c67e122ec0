#pragma once

#include "app/shell/root_view_model.h"
#include "app/shell/sign_out_action.h"

#include <QWidget>

namespace korvina::shell {

class AccountActions;
class SectionScreens;
class ShellState;
class UpdateBannerFrame;
class UpdateNotice;

// Asks the sign-out question in a dialog over `parent`; true when the user confirms.
[[nodiscard]] SignOutAction::Confirm signOutDialog(QWidget* parent);

// The window's one top-level screen: the update frame around whichever of sign-in, no-access,
// shop creation or the main window the state calls for, chosen again on every change.
class RootView : public QWidget {
    Q_OBJECT
public:
    // `notice` may be null. `confirmSignOut` empty means the sign-out dialog.
    RootView(ShellState& state, AccountActions& actions, const SectionScreens& screens,
             UpdateNotice* notice, SignOutAction::Confirm confirmSignOut = {},
             QWidget* parent = nullptr);

    [[nodiscard]] RootScreen screen() const { return m_vm->screen(); }
    [[nodiscard]] QWidget* currentScreen() const;

private:
    void showScreen(RootScreen screen);

    ShellState& m_state;
    AccountActions& m_actions;
    const SectionScreens& m_screens;
    SignOutAction::Confirm m_confirm;
    RootViewModel* m_vm;
    UpdateBannerFrame* m_frame;
};

}  // namespace korvina::shell
