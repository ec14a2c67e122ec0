#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace korvina::core {
class AppState;
}

namespace korvina::orders {

// Opening a client order from the order list when there may be no customer yet.
struct ClientOrderStart {
    // Opens the customer form for a new customer; returns when it has closed.
    std::function<void()> showCustomerForm;
    // The calling screen is still shown.
    std::function<bool()> screenShown;
    // Opens the new-order form; none while the program has no such form.
    std::function<void()> showNewOrderDialog;
};

// For a member who may edit orders: without customers, a member who may not manage them gets
// the returned message and the others the customer form first; once there is a customer, the
// new-order form opens while the screen is shown.
std::optional<QString> startClientOrder(core::AppState& state, const ClientOrderStart& start);

}  // namespace korvina::orders
