#include "app/shell/app_state_shell_state.h"

#include "app/core/app_state.h"
#include "app/core/data_file.h"
#include "app/core/permissions.h"
#include "app/core/sign_out.h"
#include "app/core/snapshot_file_writer.h"
#include "app/core/workspace.h"
#include "app/shell/root_view_model.h"

namespace korvina::shell {

AppStateShellState::AppStateShellState(core::AppState& state, QObject* parent)
    : ShellState(parent), m_state(state) {
    connect(&m_state, &core::AppState::changed, this, &ShellState::changed);
}

bool AppStateShellState::hasSession() const {
    return m_state.isSignedIn();
}

bool AppStateShellState::isStaffAccountSession() const {
    const auto* backend = m_state.backend();
    return backend && backend->hasSession() &&
           isStaffAccountMetadata(backend->sessionUserMetadata());
}

std::optional<QString> AppStateShellState::companyId() const {
    return m_state.company().companyId;
}

QString AppStateShellState::companyName() const {
    return m_state.company().companyName.value_or(QString());
}

MemberAccess AppStateShellState::access() const {
    MemberAccess a;
    a.member = m_state.member();
    a.companySet = m_state.company().companyId.has_value();
    // The owner, or a member the backend granted read (the workspace sync asks for it).
    a.canReadProductionWorkspace = core::canReadProductionWorkspace(m_state.productionWorkspace());
    return a;
}

bool AppStateShellState::busy() const {
    return m_state.isBusy();
}
bool AppStateShellState::syncing() const {
    return m_state.isSyncing();
}
std::optional<QString> AppStateShellState::syncMessage() const {
    return m_state.syncMessage();
}
std::optional<QString> AppStateShellState::lastError() const {
    return m_state.lastError();
}
std::optional<QString> AppStateShellState::lastNotice() const {
    return m_state.lastNotice();
}

std::optional<SignOutQuestion> AppStateShellState::signOutQuestion() const {
    return signOutQuestionFor(core::unsentChangeCount(m_state));
}

QString AppStateShellState::savedLoginEmail() const {
    return m_state.data().login.savedLoginEmail;
}
bool AppStateShellState::rememberLogin() const {
    return m_state.data().login.rememberLogin;
}

QCoro::Task<void> AppStateShellState::syncCompany() {
    return m_state.syncCompany();
}

QCoro::Task<void> AppStateShellState::signOut() {
    return core::signOutAndResetAppState(m_state);
}

std::optional<QString> AppStateShellState::dataFileMessage() const {
    const auto& notice = m_state.dataFileNotice();
    if (!notice) return std::nullopt;
    return notice->message;
}

bool AppStateShellState::dataFileWritesHeld() const {
    return m_state.dataFile().writesHeld();
}

QString AppStateShellState::startDataFileAnewQuestion() const {
    return core::startDataFileAnewQuestion(m_state);
}

QCoro::Task<void> AppStateShellState::retryDataFile() {
    return core::retryDataFileRead(m_state);
}

QCoro::Task<void> AppStateShellState::startDataFileAnew() {
    return core::startDataFileAnew(m_state);
}

void AppStateShellState::dismissDataFileNotice() {
    if (!m_state.dataFile().writesHeld()) m_state.setDataFileNotice(std::nullopt);
}

}  // namespace korvina::shell
