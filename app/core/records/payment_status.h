#pragma once

#include <QString>

namespace korvina::core {

// How far an order is paid.
enum class PaymentStatus { Paid, Partial, Overdue, Unpaid };

// The stored text ("paid", "partial", "overdue", "unpaid"), in the local file and the
// `payment_status` column. Any other text reads as unpaid: only "paid" ever counted as paid, and
// the next payment or price change works the status out again.
[[nodiscard]] PaymentStatus paymentStatusFromText(const QString& text);
[[nodiscard]] QString paymentStatusText(PaymentStatus status);

}  // namespace korvina::core
