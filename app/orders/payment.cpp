#include "app/orders/payment.h"

#include "app/orders/typed_numbers.h"

namespace korvina::orders {

QString paymentStatusFor(double amountPaid, double revenueGross,
                         const std::optional<QDate>& dueDate, const QDate& today) {
    const std::int64_t paid = toGrosze(amountPaid);
    const std::int64_t gross = toGrosze(revenueGross);
    if (gross > 0 && paid >= gross) return QStringLiteral("paid");
    if (paid > 0) return QStringLiteral("partial");
    if (dueDate && *dueDate < today) return QStringLiteral("overdue");
    return QStringLiteral("unpaid");
}

}  // namespace korvina::orders
