#include "app/shell/create_shop_view_model.h"

#include "app/platform/safe_launch.h"
#include "app/shell/account_actions.h"
#include "app/shell/shell_state.h"

namespace korvina::shell {

namespace {
QCoro::Task<void> ignoreResult(QCoro::Task<std::optional<QString>> task) {
    co_await std::move(task);
}
}  // namespace

CreateShopViewModel::CreateShopViewModel(ShellState& state, AccountActions& actions,
                                         QObject* parent)
    : QObject(parent), m_state(state), m_actions(actions) {
    connect(&m_state, &ShellState::changed, this, &CreateShopViewModel::changed);
}

void CreateShopViewModel::setName(const QString& name) {
    if (m_name == name) return;
    m_name = name;
    Q_EMIT changed();
}

QString CreateShopViewModel::buttonLabel() const {
    return m_state.busy() ? QStringLiteral("Tworzę…") : QStringLiteral("Rozpocznij pracę");
}

bool CreateShopViewModel::buttonEnabled() const {
    return !m_state.busy() && m_name.trimmed().size() >= 2;
}

std::optional<QString> CreateShopViewModel::errorText() const {
    return m_state.lastError();
}

void CreateShopViewModel::submit() {
    if (!buttonEnabled()) return;
    launchDetached(ignoreResult(m_actions.createCompany(m_name)),
                   QStringLiteral("Shop creation: "));
}

}  // namespace korvina::shell
