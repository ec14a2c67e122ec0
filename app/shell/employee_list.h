#pragma once

#include <QString>

namespace korvina::shell {

struct TeamMember;

// What one row of "Pracownicy i dostęp" shows and offers.
struct MemberRow {
    bool owner = false;  // shield icon, no actions
    QString title;
    // Second line; for a member with a login code, a new line "Kod logowania: <code>".
    QString subtitle;
    bool canCopyLoginCode = false;
    bool canChangeAccess = false;
    bool canRemove = false;
};

// The row of `member` as the signed-in user `ownUserId` sees it.
[[nodiscard]] MemberRow memberRow(const TeamMember& member, const QString& ownUserId);

}  // namespace korvina::shell
