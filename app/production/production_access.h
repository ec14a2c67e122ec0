#pragma once

namespace korvina::core {
class ProductionWorkspace;
}

namespace korvina::production {

// The member's standing in the production centre, derived afresh on each use.
struct ProductionAccess {
    bool owner = false;
    bool readGranted = false;  // by the backend
    bool editGranted = false;  // by the backend
    bool canViewPrices = false;
    bool canEditOrders = false;

    // canReadProductionWorkspace
    [[nodiscard]] bool canRead() const { return owner || readGranted; }
    // canEditProductionWorkspace
    [[nodiscard]] bool canEdit() const { return canRead() && (owner || editGranted); }
    // canSeeProductionCosts
    [[nodiscard]] bool canSeeCosts() const { return canRead() && (owner || canViewPrices); }
    // May change orders' production (batches, quality checks, costs).
    [[nodiscard]] bool mayChangeOrders() const { return owner || canEditOrders; }
};

[[nodiscard]] ProductionAccess productionAccess(const core::ProductionWorkspace& workspace);

}  // namespace korvina::production
