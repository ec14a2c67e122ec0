#pragma once

#include "app/base/json.h"
#include "app/core/app_data.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina::core {
class AppState;
}

namespace korvina::shell {

// One member of the shop's team as the management list gives it.
struct TeamMember {
    QString userId;
    QString staffLoginCode;  // trimmed; empty for accounts signed in by e-mail
    // Role (a worker when missing or unknown), trimmed display name and the seven flags (missing
    // ones at their defaults; the owner holds all).
    core::MemberPermissions access;
};

// Reads a row of list_company_members_for_management; throws JsonError for a wrong type.
[[nodiscard]] TeamMember teamMemberFromRow(const json::object& row);

// The current company's members; empty without a company.
QCoro::Task<QList<TeamMember>> listCompanyMembersForManagement(core::AppState& state);

// Writes an invite with a new code, the role and the seven flags of `access` for the current
// company and returns the code. Fails with "Brak lakierni" without a company. The backend
// sets its expiry and refuses flags the inviting member does not hold.
QCoro::Task<QString> createEmployeeInvite(core::AppState& state, core::MemberPermissions access);

// Guarded tasks on the member's row of the current company. A change the backend does not
// allow (the owner's or one's own row, a right the caller lacks) fails with a message.
QCoro::Task<std::optional<QString>> removeCompanyMember(core::AppState& state, QString userId);
QCoro::Task<std::optional<QString>> updateMemberAccess(core::AppState& state, QString userId,
                                                       core::MemberPermissions access);

// The role and the seven flags as the backend's columns.
[[nodiscard]] json::object accessColumns(const core::MemberPermissions& access);

}  // namespace korvina::shell
