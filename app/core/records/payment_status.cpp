#include "app/core/records/payment_status.h"

namespace korvina::core {

PaymentStatus paymentStatusFromText(const QString& text) {
    if (text == QLatin1String("paid")) return PaymentStatus::Paid;
    if (text == QLatin1String("partial")) return PaymentStatus::Partial;
    if (text == QLatin1String("overdue")) return PaymentStatus::Overdue;
    return PaymentStatus::Unpaid;
}

QString paymentStatusText(PaymentStatus status) {
    switch (status) {
        case PaymentStatus::Paid:
            return QStringLiteral("paid");
        case PaymentStatus::Partial:
            return QStringLiteral("partial");
        case PaymentStatus::Overdue:
            return QStringLiteral("overdue");
        case PaymentStatus::Unpaid:
            break;
    }
    return QStringLiteral("unpaid");
}

}  // namespace korvina::core
