#include "app/orders/payment.h"

#include "app/core/typed_numbers.h"

namespace korvina::orders {

QString paymentStatusFor(double amountPaid, double revenueGross,
                         const std::optional<QDate>& dueDate, const QDate& today) {
    const std::int64_t paid = core::toGrosze(amountPaid);
    const std::int64_t gross = core::toGrosze(revenueGross);
    if (gross > 0 && paid >= gross) return QStringLiteral("paid");
    if (paid > 0) return QStringLiteral("partial");
    if (dueDate && *dueDate < today) return QStringLiteral("overdue");
    return QStringLiteral("unpaid");
}

std::optional<QString> paymentStatusForNewGross(const core::Order& order, double newGross,
                                                const QDate& today) {
    if (core::toGrosze(newGross) == core::toGrosze(order.revenueGross)) return std::nullopt;
    const QString status = paymentStatusFor(order.amountPaid, newGross, order.paymentDueAt, today);
    if (status == order.paymentStatus) return std::nullopt;
    return status;
}

}  // namespace korvina::orders
