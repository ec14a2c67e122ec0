#pragma once

#include <functional>

class QWidget;

namespace korvina {
class PlatformRegistry;
}

namespace korvina::core {
class AppState;
}

namespace korvina::orders {

// What the order sections reach of other features; start-up fills it in.
struct OrderEntryHooks {
    // Opens the form for a new customer over `parent`.
    std::function<void(QWidget* parent)> showNewCustomerForm;
};

// The order sections' screen: the order list in the section frame with the entry actions
// beside its heading. Customer orders offer "Skanuj QR" and "Nowe zlecenie" (through the
// customer check, so a shop without customers first adds one); own production offers
// "Dodaj produkcję", disabled without both rights.
[[nodiscard]] QWidget* createOrderEntrySectionScreen(core::AppState& state,
                                                     const PlatformRegistry& platform,
                                                     bool internalMode,
                                                     const OrderEntryHooks& hooks, QWidget* parent);

}  // namespace korvina::orders
