#include "app/orders/client_order_start.h"

#include "app/core/app_state.h"
#include "app/core/permissions.h"

namespace korvina::orders {

std::optional<QString> startClientOrder(core::AppState& state, const ClientOrderStart& start) {
    if (!core::canEditOrdersOrOwner(state)) return std::nullopt;
    if (state.data().customers.isEmpty()) {
        if (!core::canManageCustomersOrOwner(state))
            return QStringLiteral("Poproś właściciela o dodanie klienta.");
        if (start.showCustomerForm) start.showCustomerForm();
    }
    if (state.data().customers.isEmpty()) return std::nullopt;
    if (start.screenShown && !start.screenShown()) return std::nullopt;
    if (start.showNewOrderDialog) start.showNewOrderDialog();
    return std::nullopt;
}

}  // namespace korvina::orders
