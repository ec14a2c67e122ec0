#pragma once

#include "app/core/records/order.h"

#include <QDate>
#include <QString>

#include <optional>

namespace korvina::orders {

// The payment status of an order, amounts compared in grosze: "paid" when there is something to
// pay and it is paid in full, "partial" when anything is paid, "overdue" when the due day lies
// before today, else "unpaid". On the due day itself an unpaid order is not overdue yet.
[[nodiscard]] QString paymentStatusFor(double amountPaid, double revenueGross,
                                       const std::optional<QDate>& dueDate, const QDate& today);

// The order's status once its gross becomes `newGross` (a price edit, a settlement), or none
// when the gross stays or the status would: a paid order that now costs more is partly paid.
[[nodiscard]] std::optional<QString> paymentStatusForNewGross(const core::Order& order,
                                                              double newGross, const QDate& today);

}  // namespace korvina::orders
