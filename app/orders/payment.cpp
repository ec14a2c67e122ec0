#include "app/orders/payment.h"

#include "app/core/typed_numbers.h"

namespace korvina::orders {

core::PaymentStatus paymentStatusFor(double amountPaid, double revenueGross,
                                     const std::optional<QDate>& dueDate, const QDate& today) {
    const std::int64_t paid = core::toGrosze(amountPaid);
    const std::int64_t gross = core::toGrosze(revenueGross);
    if (gross > 0 && paid >= gross) return core::PaymentStatus::Paid;
    if (paid > 0) return core::PaymentStatus::Partial;
    // A due day starts at local midnight: on the day itself an unpaid order is late.
    if (dueDate && *dueDate <= today) return core::PaymentStatus::Overdue;
    return core::PaymentStatus::Unpaid;
}

std::optional<core::PaymentStatus> paymentStatusForNewGross(const core::Order& order,
                                                            double newGross, const QDate& today) {
    if (core::toGrosze(newGross) == core::toGrosze(order.revenueGross)) return std::nullopt;
    const core::PaymentStatus status =
        paymentStatusFor(order.amountPaid, newGross, order.paymentDueAt, today);
    if (status == order.paymentStatus) return std::nullopt;
    return status;
}

}  // namespace korvina::orders
