#pragma once

#include "app/base/json.h"
#include "app/core/records/order.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina::core {
class AppState;
}

namespace korvina::orders {

inline constexpr auto kInvoiceCheckFailed =
    "Nie można sprawdzić rozliczeń faktury. Połącz się z internetem i spróbuj ponownie.";

// Where the payment action leads: the payment dialog, or, for an order with an issued invoice,
// its invoices (the payment is settled there).
enum class PaymentEntry { PaymentDialog, OrderInvoices };

// The owner's payment goes through the order's invoices when one is issued: reads
// sales_invoices for it. Anyone else gets the dialog at once. Raises AppError with
// kInvoiceCheckFailed when the owner's check cannot be made.
QCoro::Task<PaymentEntry> paymentEntryFor(core::AppState& state, core::Order order);

// The dialog's amount field: the paid amount with two decimals; "Klient zapłacił całość"
// fills the gross revenue.
[[nodiscard]] QString paidAmountText(const core::Order& order);
[[nodiscard]] QString fullPaymentText(const core::Order& order);

// The payment due-date picker: 2020-01-01 to 2100-01-01, opening on the chosen day or a week
// from now.
inline const QDate kPaymentPickerFirst{2020, 1, 1};
inline const QDate kPaymentPickerLast{2100, 1, 1};
[[nodiscard]] QDate paymentPickerInitialDay(const std::optional<QDate>& due, const QDateTime& now);

// {amount_paid, payment_due_at ("yyyy-MM-dd" or null), payment_status}.
[[nodiscard]] json::object paymentChanges(double amountPaid, const std::optional<QDate>& due,
                                          core::PaymentStatus status);

// Saves the payment as a guarded task: computes the status, sends the patch, replaces the
// order (its due date cleared when none is given) and saves. The message, or nothing.
QCoro::Task<std::optional<QString>> saveOrderPayment(core::AppState& state, core::Order order,
                                                     double amountPaid, std::optional<QDate> due);

// The cost settlement of an order, zł gross.
struct OrderSettlement {
    double revenueGross = 0.0;
    double fuelUsed = 0.0;
    QString fuelUnit = QStringLiteral("m³");
    double powderCost = 0.0;
    double energyCost = 0.0;
    double laborCost = 0.0;
    double otherCost = 0.0;

    friend bool operator==(const OrderSettlement&, const OrderSettlement&) = default;
};

// The settlement dialog's texts.
struct SettlementForm {
    QString revenueGross;
    QString fuelUsed;
    QString fuelUnit;
    QString powderCost;
    QString energyCost;
    QString laborCost;
    QString otherCost;

    friend bool operator==(const SettlementForm&, const SettlementForm&) = default;
};

// Filled from the order: two decimals, empty for 0.
[[nodiscard]] SettlementForm settlementFormFor(const core::Order& order);
// The typed values; nothing when any of them is below 0 (the dialog then stays as it is).
[[nodiscard]] std::optional<OrderSettlement> readSettlementForm(const SettlementForm& form);
[[nodiscard]] json::object settlementChanges(const OrderSettlement& settlement);

// Saves the settlement as a guarded task (patch, local copy, save). The message, or nothing.
QCoro::Task<std::optional<QString>> saveOrderSettlement(core::AppState& state, core::Order order,
                                                        OrderSettlement settlement);

}  // namespace korvina::orders
