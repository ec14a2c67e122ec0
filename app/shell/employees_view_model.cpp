#include "app/shell/employees_view_model.h"

#include "app/core/app_state.h"
#include "app/core/error_messages.h"
#include "app/platform/diagnostic_log.h"
#include "app/platform/safe_launch.h"

#include <QPointer>

namespace korvina::shell {

namespace {

QCoro::Task<void> load(QPointer<EmployeesViewModel> vm, core::AppState* state) {
    QList<TeamMember> members;
    std::optional<QString> failure;
    try {
        QCoro::Task<QList<TeamMember>> listing = listCompanyMembersForManagement(*state);
        members = co_await std::move(listing);
    } catch (...) {
        logDiagnosticError(QStringLiteral("Team list error: "), std::current_exception());
        failure = core::failureMessageText(std::current_exception());
    }
    if (!vm) co_return;
    if (failure) {
        Q_EMIT vm->loadFailed(*failure);
        co_return;
    }
    vm->setMembers(std::move(members));
    Q_EMIT vm->membersLoaded();
}

QCoro::Task<void> invite(QPointer<EmployeesViewModel> vm, core::AppState* state,
                         core::MemberPermissions access) {
    std::optional<QString> code;
    QString reason;
    try {
        QCoro::Task<QString> creating = createEmployeeInvite(*state, access);
        code = co_await std::move(creating);
    } catch (...) {
        logDiagnosticError(QStringLiteral("Invite error: "), std::current_exception());
        // The backend's refusal says what to change (a right the inviting member lacks).
        const core::Failure failure = core::describeFailure(std::current_exception());
        if (failure.kind == core::FailureKind::Rest)
            reason = core::messageForFailure(failure).message;
    }
    if (!vm) co_return;
    if (code)
        Q_EMIT vm->inviteCreated(*code);
    else
        Q_EMIT vm->inviteFailed(reason);
}

QCoro::Task<void> change(QPointer<EmployeesViewModel> vm, core::AppState* state,
                         QCoro::Task<std::optional<QString>> task) {
    const std::optional<QString> error = co_await std::move(task);
    if (!vm) co_return;
    if (error) {
        Q_EMIT vm->changeFailed(*error);
        co_return;
    }
    QCoro::Task<void> reloading = load(vm, state);
    co_await std::move(reloading);
}

}  // namespace

EmployeesViewModel::EmployeesViewModel(core::AppState& state, QObject* parent)
    : QObject(parent), m_state(state) {}

QString EmployeesViewModel::signedInUserId() const {
    const auto* link = m_state.backend();
    return link ? link->currentUserId() : QString();
}

void EmployeesViewModel::setMembers(QList<TeamMember> members) {
    m_members = std::move(members);
}

void EmployeesViewModel::loadMembers() {
    launchDetached(load(QPointer(this), &m_state), QStringLiteral("Team list error: "));
}

void EmployeesViewModel::createInvite(const core::MemberPermissions& access) {
    launchDetached(invite(QPointer(this), &m_state, access), QStringLiteral("Invite error: "));
}

void EmployeesViewModel::updateAccess(const QString& userId,
                                      const core::MemberPermissions& access) {
    launchDetached(change(QPointer(this), &m_state, updateMemberAccess(m_state, userId, access)),
                   QStringLiteral("Team change error: "));
}

void EmployeesViewModel::removeMember(const QString& userId) {
    launchDetached(change(QPointer(this), &m_state, removeCompanyMember(m_state, userId)),
                   QStringLiteral("Team change error: "));
}

}  // namespace korvina::shell
