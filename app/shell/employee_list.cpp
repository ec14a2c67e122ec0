#include "app/shell/employee_list.h"

#include "app/shell/team_operations.h"

namespace korvina::shell {

MemberRow memberRow(const TeamMember& member, const QString& ownUserId) {
    MemberRow row;
    const core::MemberRole role = member.access.memberRole;
    if (role == core::MemberRole::Owner) {
        row.owner = true;
        row.title = QStringLiteral("Właściciel");
        row.subtitle = QStringLiteral("Właściciel • pełny dostęp");
        return row;
    }
    const bool own = !ownUserId.isEmpty() && member.userId == ownUserId;
    const QString name = member.access.memberDisplayName.trimmed();
    if (!name.isEmpty())
        row.title = name;
    else if (own)
        row.title = QStringLiteral("Twoje konto");
    else
        row.title = QStringLiteral("Pracownik ") + member.userId.left(6);
    row.subtitle = role == core::MemberRole::Manager ? QStringLiteral("Kierownik")
                                                     : QStringLiteral("Pracownik");
    if (!member.staffLoginCode.isEmpty())
        row.subtitle += QStringLiteral("\nKod logowania: ") + member.staffLoginCode;
    row.canCopyLoginCode = !member.staffLoginCode.isEmpty();
    row.canChangeAccess = true;
    row.canRemove = !own;
    return row;
}

}  // namespace korvina::shell
