#pragma once

#include "app/core/records/order.h"

#include <QDate>

namespace korvina::orders {

// Late: the order has a due date, is not collected, and the due date's local calendar day lies
// before today. An order due today is not late yet.
[[nodiscard]] bool isOrderOverdue(const core::Order& order, const QDate& today);

}  // namespace korvina::orders
