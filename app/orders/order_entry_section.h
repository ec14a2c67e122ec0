#pragma once

class QWidget;

namespace korvina {
class PlatformRegistry;
}

namespace korvina::core {
class AppState;
}

namespace korvina::orders {

// The order sections' screen: the order list in the section frame with the entry actions
// beside its heading. Customer orders offer "Skanuj QR" and "Nowe zlecenie" (through the
// customer check, so a shop without customers first adds one); own production offers
// "Dodaj produkcję", disabled without both rights.
[[nodiscard]] QWidget* createOrderEntrySectionScreen(core::AppState& state,
                                                     const PlatformRegistry& platform,
                                                     bool internalMode, QWidget* parent);

}  // namespace korvina::orders
