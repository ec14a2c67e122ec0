#include "app/production/production_access.h"

#include "app/core/app_state.h"
#include "app/core/permissions.h"
#include "app/core/workspace.h"

namespace korvina::production {

ProductionAccess productionAccess(const core::ProductionWorkspace& workspace) {
    const core::AppState& state = workspace.state();
    ProductionAccess a;
    a.owner = core::isOwner(state);
    a.readGranted = workspace.data().readable;
    a.editGranted = workspace.data().editable;
    a.canViewPrices = core::canViewPricesOrOwner(state);
    a.canEditOrders = core::canEditOrdersOrOwner(state);
    return a;
}

}  // namespace korvina::production
