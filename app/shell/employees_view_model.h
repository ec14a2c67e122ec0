#pragma once

#include "app/core/app_data.h"
#include "app/shell/team_operations.h"

#include <QList>
#include <QObject>
#include <QString>

namespace korvina::core {
class AppState;
}

namespace korvina::shell {

// The team flows of the account screen: loading the members, inviting, changing access and
// removing. Results come as signals; a flow whose screen went away ends quietly.
class EmployeesViewModel : public QObject {
    Q_OBJECT
public:
    explicit EmployeesViewModel(core::AppState& state, QObject* parent = nullptr);

    [[nodiscard]] const QList<TeamMember>& members() const { return m_members; }
    [[nodiscard]] QString signedInUserId() const;

    // Loads the members: `membersLoaded` or `loadFailed`.
    void loadMembers();
    // Writes an invite: `inviteCreated` with the code, or `inviteFailed` with the backend's
    // reason when it refused the invite (empty for any other failure).
    void createInvite(const core::MemberPermissions& access);
    // Guarded changes; on success the members are loaded again, on failure `changeFailed`.
    void updateAccess(const QString& userId, const core::MemberPermissions& access);
    void removeMember(const QString& userId);

    // Stores the loaded list (used by the flows; public for the dialog's first list).
    void setMembers(QList<TeamMember> members);

Q_SIGNALS:
    void membersLoaded();
    void loadFailed(const QString& message);
    void inviteCreated(const QString& code);
    void inviteFailed(const QString& reason);
    void changeFailed(const QString& message);

private:
    core::AppState& m_state;
    QList<TeamMember> m_members;
};

}  // namespace korvina::shell
