#include "app/core/permissions.h"

#include "app/core/app_state.h"

namespace korvina::core {

namespace {
QString flagText(bool v) {
    return v ? QStringLiteral("true") : QStringLiteral("false");
}
}  // namespace

bool isOwner(const MemberPermissions& member) {
    return member.memberRole == MemberRole::Owner;
}
bool canEditOrdersOrOwner(const MemberPermissions& member) {
    return isOwner(member) || member.canEditOrders;
}
bool canManageInventoryOrOwner(const MemberPermissions& member) {
    return isOwner(member) || member.canManageInventory;
}
bool canViewStatisticsOrOwner(const MemberPermissions& member) {
    return isOwner(member) || member.canViewStatistics;
}
bool canViewPricesOrOwner(const MemberPermissions& member) {
    return isOwner(member) || member.canViewPrices;
}
bool canManageCustomersOrOwner(const MemberPermissions& member) {
    return isOwner(member) || member.canManageCustomers;
}
bool canManageInternalProductionOrOwner(const MemberPermissions& member) {
    return isOwner(member) || member.canManageInternalProduction;
}
bool canManageEmployeesOrOwner(const MemberPermissions& member) {
    return isOwner(member) || member.canManageEmployees;
}

bool isOwner(const AppState& state) {
    return isOwner(state.member());
}
bool canEditOrdersOrOwner(const AppState& state) {
    return canEditOrdersOrOwner(state.member());
}
bool canManageInventoryOrOwner(const AppState& state) {
    return canManageInventoryOrOwner(state.member());
}
bool canViewStatisticsOrOwner(const AppState& state) {
    return canViewStatisticsOrOwner(state.member());
}
bool canViewPricesOrOwner(const AppState& state) {
    return canViewPricesOrOwner(state.member());
}
bool canManageCustomersOrOwner(const AppState& state) {
    return canManageCustomersOrOwner(state.member());
}
bool canManageInternalProductionOrOwner(const AppState& state) {
    return canManageInternalProductionOrOwner(state.member());
}
bool canManageEmployeesOrOwner(const AppState& state) {
    return canManageEmployeesOrOwner(state.member());
}

bool assistantAvailable(const AppState& state) {
    const auto& id = state.company().companyId;
    if (!id || id->isEmpty()) return false;
    return canEditOrdersOrOwner(state) || canViewStatisticsOrOwner(state);
}

QString accessSignature(const MemberPermissions& member) {
    return QStringList{memberRoleText(member.memberRole), flagText(canEditOrdersOrOwner(member)),
                       flagText(canViewStatisticsOrOwner(member)),
                       flagText(canManageInventoryOrOwner(member)),
                       flagText(canManageInternalProductionOrOwner(member))}
        .join(QLatin1Char('/'));
}

QString accessSignature(const AppState& state) {
    return accessSignature(state.member());
}

MemberPermissions memberPermissionsFromRow(const json::object& row) {
    MemberPermissions m;
    m.memberRole = memberRoleFromText(base::optionalString(row, "role").value_or(QString()));
    m.memberDisplayName = base::optionalString(row, "display_name").value_or(QString()).trimmed();
    const bool owner = isOwner(m);
    const auto flag = [&](std::string_view column, bool fallback) {
        return owner || base::optionalBool(row, column).value_or(fallback);
    };
    m.canViewStatistics = flag("can_view_statistics", false);
    m.canViewPrices = flag("can_view_prices", false);
    m.canManageCustomers = flag("can_manage_customers", true);
    m.canManageInventory = flag("can_manage_inventory", false);
    m.canEditOrders = flag("can_edit_orders", true);
    m.canManageInternalProduction = flag("can_manage_internal_production", false);
    m.canManageEmployees = flag("can_manage_employees", false);
    return m;
}

}  // namespace korvina::core
