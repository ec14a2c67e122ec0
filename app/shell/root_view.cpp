#include "app/shell/root_view.h"

#include "app/shell/access_screens.h"
#include "app/shell/login_screen.h"
#include "app/shell/main_shell_screen.h"
#include "app/shell/update_banner.h"
#include "app/ui/modal_dialog.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::shell {

SignOutAction::Confirm signOutDialog(QWidget* parent) {
    QPointer<QWidget> guard(parent);
    return [guard](SignOutQuestion question) {
        return ui::askToConfirm(guard ? guard->window() : nullptr,
                                {question.title, question.text, question.confirmLabel,
                                 question.cancelLabel, true, true});
    };
}

RootView::RootView(ShellState& state, AccountActions& actions, const SectionScreens& screens,
                   UpdateNotice* notice, SignOutAction::Confirm confirmSignOut, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_actions(actions),
      m_screens(screens),
      m_confirm(confirmSignOut ? std::move(confirmSignOut) : signOutDialog(this)),
      m_vm(new RootViewModel(state, this)),
      m_frame(new UpdateBannerFrame(notice, this)) {
    setWindowTitle(QStringLiteral("Korvina"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    connect(m_vm, &RootViewModel::screenChanged, this, &RootView::showScreen);
    showScreen(m_vm->screen());
}

QWidget* RootView::currentScreen() const {
    return m_frame->content();
}

void RootView::showScreen(RootScreen screen) {
    // Made in the frame: moving a built screen there would restyle every widget in it again.
    QWidget* next = nullptr;
    switch (screen) {
        case RootScreen::SignIn:
            next = new LoginScreen(m_state, m_actions, m_frame);
            break;
        case RootScreen::NoShopAccess:
            next = new NoShopAccessScreen(m_state, m_confirm, m_frame);
            break;
        case RootScreen::CreateShop:
            next = new CreateShopScreen(m_state, m_actions, m_frame);
            break;
        case RootScreen::Main:
            next = new MainShellScreen(m_state, m_screens, m_confirm, m_frame);
            break;
    }
    m_frame->setContent(next);
}

}  // namespace korvina::shell
