#pragma once

#include "app/core/records/order.h"
#include "app/orders/order_card_model.h"

#include <QFrame>

#include <functional>

class QBoxLayout;
class QComboBox;

namespace korvina {
class PlatformRegistry;
}

namespace korvina::core {
class AppState;
}

namespace korvina::orders {

struct OrderCardOptions {
    // The action row (true in the order list, false on the dashboard).
    bool showActions = true;
    // On the dashboard the card ends in "Otwórz zlecenia", which calls onOpenOrders.
    bool dashboardMode = false;
    std::function<void()> onOpenOrders;
};

// One order as a card: its lines, stage bar, payment badge and actions. Compact below 720
// pixels. It holds no state of its own: `setOrder` redraws it with the state as it is now. A
// chosen action (a button, a menu entry or the photo tile) is handed to `actionRequested`; a
// chosen stage to `stageChosen`.
class OrderCard : public QFrame {
    Q_OBJECT
public:
    OrderCard(core::AppState& state, core::Order order, OrderCardOptions options,
              QWidget* parent = nullptr);

    [[nodiscard]] const core::Order& order() const { return m_order; }
    [[nodiscard]] bool isCompact() const { return m_compact; }
    void setOrder(core::Order order);
    // Redraws with the state as it is now.
    void redraw();

signals:
    void actionRequested(korvina::orders::OrderCardAction action);
    void stageChosen(core::OrderStatus stage);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();

    core::AppState& m_state;
    core::Order m_order;
    OrderCardOptions m_options;
    bool m_compact = false;
    QWidget* m_body = nullptr;
};

// A card for the order wired to the order actions (stage change, dialogs, PDF protocols) of
// `state` with the system services of `platform`; the dashboard and the order list use it alike.
[[nodiscard]] OrderCard* createOrderCard(core::AppState& state, const PlatformRegistry& platform,
                                         const core::Order& order, OrderCardOptions options,
                                         QWidget* parent);

}  // namespace korvina::orders
