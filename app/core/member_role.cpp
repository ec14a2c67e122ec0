#include "app/core/member_role.h"

namespace korvina::core {

MemberRole memberRoleFromText(const QString& text) {
    if (text == QLatin1String("owner")) return MemberRole::Owner;
    if (text == QLatin1String("manager")) return MemberRole::Manager;
    return MemberRole::Worker;
}

QString memberRoleText(MemberRole role) {
    switch (role) {
        case MemberRole::Owner:
            return QStringLiteral("owner");
        case MemberRole::Manager:
            return QStringLiteral("manager");
        case MemberRole::Worker:
            break;
    }
    return QStringLiteral("worker");
}

}  // namespace korvina::core
