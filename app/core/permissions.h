#pragma once

#include "app/base/json.h"
#include "app/core/app_data.h"

#include <QString>

namespace korvina::core {

class AppState;

// Permission tests. The owner may do everything, whatever the stored flags say.
[[nodiscard]] bool isOwner(const MemberPermissions& member);
[[nodiscard]] bool canEditOrdersOrOwner(const MemberPermissions& member);
[[nodiscard]] bool canManageInventoryOrOwner(const MemberPermissions& member);
[[nodiscard]] bool canViewStatisticsOrOwner(const MemberPermissions& member);
[[nodiscard]] bool canViewPricesOrOwner(const MemberPermissions& member);
[[nodiscard]] bool canManageCustomersOrOwner(const MemberPermissions& member);
[[nodiscard]] bool canManageInternalProductionOrOwner(const MemberPermissions& member);
[[nodiscard]] bool canManageEmployeesOrOwner(const MemberPermissions& member);

[[nodiscard]] bool isOwner(const AppState& state);
[[nodiscard]] bool canEditOrdersOrOwner(const AppState& state);
[[nodiscard]] bool canManageInventoryOrOwner(const AppState& state);
[[nodiscard]] bool canViewStatisticsOrOwner(const AppState& state);
[[nodiscard]] bool canViewPricesOrOwner(const AppState& state);
[[nodiscard]] bool canManageCustomersOrOwner(const AppState& state);
[[nodiscard]] bool canManageInternalProductionOrOwner(const AppState& state);
[[nodiscard]] bool canManageEmployeesOrOwner(const AppState& state);

// A company is selected and the user is the owner, may edit orders or may view statistics.
[[nodiscard]] bool assistantAvailable(const AppState& state);

// "role/editOrders/viewStatistics/manageInventory/manageOwnProduction", flags as true or
// false after the owner rule ("owner/true/true/true/true"); a screen compares it to notice
// that the user's access changed.
[[nodiscard]] QString accessSignature(const MemberPermissions& member);
[[nodiscard]] QString accessSignature(const AppState& state);

// The member's role and rights from a `company_members` row: a missing or unknown role is a
// worker, a missing flag its default, the display name trimmed, and the owner gets every flag.
// Throws JsonError when a column holds a value of the wrong type.
[[nodiscard]] MemberPermissions memberPermissionsFromRow(const json::object& row);

}  // namespace korvina::core
