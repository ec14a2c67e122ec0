#include "app/shell/root_view_model.h"

#include "app/shell/shell_state.h"

namespace korvina::shell {

bool isStaffAccountMetadata(const boost::json::object& metadata) {
    const auto* value = metadata.if_contains("staff_account");
    return value && value->is_bool() && value->get_bool();
}

bool signedInWithoutCompany(const ShellState& state) {
    return state.hasSession() && !state.companyId().has_value();
}

RootScreen chooseRootScreen(const ShellState& state) {
    if (!state.hasSession()) return RootScreen::SignIn;
    if (signedInWithoutCompany(state))
        return state.isStaffAccountSession() ? RootScreen::NoShopAccess : RootScreen::CreateShop;
    return RootScreen::Main;
}

RootViewModel::RootViewModel(ShellState& state, QObject* parent)
    : QObject(parent), m_state(state), m_screen(chooseRootScreen(state)) {
    connect(&m_state, &ShellState::changed, this, &RootViewModel::update);
}

void RootViewModel::update() {
    const RootScreen next = chooseRootScreen(m_state);
    if (next == m_screen) return;
    m_screen = next;
    Q_EMIT screenChanged(next);
}

}  // namespace korvina::shell
