#include "app/orders/order_dates.h"

#include "app/orders/order_labels.h"

namespace korvina::orders {

bool isOrderOverdue(const core::Order& order, const QDate& today) {
    if (!order.dueAt || order.status == core::OrderStatus::collected) return false;
    return localDay(*order.dueAt) < today;
}

}  // namespace korvina::orders
