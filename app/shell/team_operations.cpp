#include "app/shell/team_operations.h"

#include "app/core/app_state.h"
#include "app/core/app_state_task.h"
#include "app/core/backend/backend_client.h"
#include "app/core/permissions.h"
#include "app/platform/app_error.h"
#include "app/shell/account_operations.h"
#include "app/shell/account_rules.h"

namespace korvina::shell {

namespace {

using json::object;
namespace be = core::backend;

QString requireCompany(const core::AppState& state, const QString& message) {
    const std::optional<QString>& id = state.company().companyId;
    if (!id) throw AppError(message);
    return *id;
}

// Runs a change of the member's row of the current company. A row the backend's rules keep
// out of reach is simply not matched: no rows back means nothing was changed.
QCoro::Task<void> changeMemberRow(core::AppState* state, QString userId,
                                  std::optional<core::MemberPermissions> access, QString refusal) {
    const QString company = requireCompany(*state, QStringLiteral("Brak lakierni"));
    auto query = be::Query::from("company_members");
    if (access)
        query.update(accessColumns(*access));
    else
        query.remove();
    query.eq("company_id", company).eq("user_id", userId).select("user_id");
    QCoro::Task<json::value> changing = requireBackendClient(*state).fetch(query);
    const json::value rows = co_await std::move(changing);
    if (!rows.is_array() || rows.as_array().empty())
        throw AppError(refusal, QStringLiteral("company_members change matched no row"));
}

}  // namespace

object accessColumns(const core::MemberPermissions& access) {
    return object{{"role", base::toJsonString(core::memberRoleText(access.memberRole))},
                  {"can_view_statistics", access.canViewStatistics},
                  {"can_view_prices", access.canViewPrices},
                  {"can_manage_customers", access.canManageCustomers},
                  {"can_manage_inventory", access.canManageInventory},
                  {"can_edit_orders", access.canEditOrders},
                  {"can_manage_internal_production", access.canManageInternalProduction},
                  {"can_manage_employees", access.canManageEmployees}};
}

TeamMember teamMemberFromRow(const object& row) {
    TeamMember m;
    m.userId = base::requireString(row, "user_id");
    m.staffLoginCode = base::optionalString(row, "staff_login_code").value_or(QString()).trimmed();
    m.access = core::memberPermissionsFromRow(row);
    return m;
}

QCoro::Task<QList<TeamMember>> listCompanyMembersForManagement(core::AppState& state) {
    const std::optional<QString> company = state.company().companyId;
    if (!company) co_return {};
    core::AppState* s = &state;
    QCoro::Task<json::value> reading =
        requireBackendClient(*s).rpc("list_company_members_for_management",
                                     object{{"target_company_id", base::toJsonString(*company)}});
    const json::value answer = co_await std::move(reading);
    QList<TeamMember> members;
    if (answer.is_null()) co_return members;
    for (const auto& row : base::asArray(answer, "list_company_members_for_management"))
        members.append(teamMemberFromRow(base::asObject(row, "member")));
    co_return members;
}

QCoro::Task<QString> createEmployeeInvite(core::AppState& state, core::MemberPermissions access) {
    const QString company = requireCompany(state, QStringLiteral("Brak lakierni"));
    const QString code = generateInviteCode();
    object row{{"company_id", base::toJsonString(company)}, {"code", base::toJsonString(code)}};
    for (const auto& column : accessColumns(access)) row.emplace(column.key(), column.value());
    auto query = be::Query::from("company_invites").insert(std::move(row));
    core::AppState* s = &state;
    QCoro::Task<be::RestResult> inserting = requireBackendClient(*s).execute(query);
    co_await std::move(inserting);
    co_return code;
}

QCoro::Task<std::optional<QString>> removeCompanyMember(core::AppState& state, QString userId) {
    core::AppState* s = &state;
    return core::runAppStateTask(state, [s, userId]() {
        return changeMemberRow(s, userId, std::nullopt,
                               QStringLiteral("Nie możesz usunąć tej osoby z zespołu."));
    });
}

QCoro::Task<std::optional<QString>> updateMemberAccess(core::AppState& state, QString userId,
                                                       core::MemberPermissions access) {
    core::AppState* s = &state;
    return core::runAppStateTask(state, [s, userId, access]() {
        return changeMemberRow(s, userId, access,
                               QStringLiteral("Nie możesz zmienić dostępu tej osoby."));
    });
}

}  // namespace korvina::shell
