#pragma once

#include "app/core/records/order.h"
#include "app/orders/order_card_model.h"
#include "app/orders/protocol_page.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace korvina {
class PlatformRegistry;
}

namespace korvina::core {
class AppState;
}

namespace korvina::orders {

class OrderCard;

// A message under the window of `anchor` for 4 seconds (nothing when `anchor` is gone).
void showOrderMessage(QWidget* anchor, const QString& text);
inline constexpr int kOrderMessageMs = 4000;

class OrderDialogSave;

// The save model of `dialog`, owned by it: closes the dialog on success, else shows the
// message over it (the dialog stays open with its values).
OrderDialogSave* attachOrderDialogSave(QDialog* dialog);

// Wires a card's actions and stage choice to the flows below. `platform` gives the system
// services the actions use (sharing, files, the private folder); it outlives the card.
void connectOrderCard(core::AppState& state, const PlatformRegistry& platform, OrderCard* card);

// Runs one action of a card for its order (see OrderCard).
void runOrderMenuAction(core::AppState& state, const PlatformRegistry& platform, QWidget* anchor,
                        const core::Order& order, OrderCardAction action);

// The card's stage handler: the serialised change, its message, then the next step (payment
// after a client order is collected; the costs and the client message after painting).
QCoro::Task<void> applyOrderStatusChange(core::AppState& state, const PlatformRegistry& platform,
                                         QWidget* anchor, core::Order order,
                                         core::OrderStatus stage);

// The payment action: the owner's invoice check, then the payment dialog and its save.
QCoro::Task<void> showPaymentDialog(core::AppState& state, QWidget* anchor, core::Order order);
// The settlement dialog and its save.
void showSettlementDialog(core::AppState& state, QWidget* anchor, const core::Order& order);
// The delete confirmation and the guarded deletion.
void confirmAndDeleteOrder(core::AppState& state, QWidget* anchor, const core::Order& order);
// Writes the acceptance or release protocol of the order and says where; nothing for an order
// whose client is gone.
void saveProtocol(core::AppState& state, const PlatformRegistry& platform, QWidget* anchor,
                  const core::Order& order, ProtocolKind kind);
// The correction dialog and its save.
void showQualityIssueDialog(core::AppState& state, QWidget* anchor, const core::Order& order);

}  // namespace korvina::orders
