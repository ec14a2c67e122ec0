#pragma once

#include "app/core/records/order.h"

#include <QDate>
#include <QString>

#include <optional>

namespace korvina::orders {

// The payment status of an order, amounts compared in grosze: Paid when there is something to
// pay and it is paid in full, Partial when anything is paid, Overdue when the due day lies
// before today, else Unpaid. On the due day itself an unpaid order is not overdue yet.
[[nodiscard]] core::PaymentStatus paymentStatusFor(double amountPaid, double revenueGross,
                                                   const std::optional<QDate>& dueDate,
                                                   const QDate& today);

// The order's status once its gross becomes `newGross` (a price edit, a settlement), or none
// when the gross stays or the status would: a paid order that now costs more is partly paid.
[[nodiscard]] std::optional<core::PaymentStatus> paymentStatusForNewGross(const core::Order& order,
                                                                          double newGross,
                                                                          const QDate& today);

}  // namespace korvina::orders
