#include "app/orders/order_payments.h"

#include "app/core/app_state.h"
#include "app/core/app_state_task.h"
#include "app/core/backend/backend_client.h"
#include "app/core/data_file.h"
#include "app/core/permissions.h"
#include "app/core/records/record_fields.h"
#include "app/core/typed_numbers.h"
#include "app/orders/order_copy.h"
#include "app/orders/order_writes.h"
#include "app/orders/payment.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"

namespace korvina::orders {

namespace {

QString amountOrEmpty(double value) {
    return value == 0.0 ? QString() : core::formatDecimal(value, 2);
}

QCoro::Task<bool> hasIssuedInvoice(core::backend::BackendClient* client, QString companyId,
                                   QString orderId) {
    core::backend::Query query = core::backend::Query::from("sales_invoices");
    query.select("id")
        .eq("company_id", companyId)
        .eq("order_id", orderId)
        .eq("state", "issued")
        .limit(1);
    QCoro::Task<json::value> read = client->fetch(query);
    const json::value rows = co_await std::move(read);
    co_return rows.is_array() && !rows.as_array().empty();
}

QCoro::Task<void> savePaymentNow(core::AppState* state, core::Order order, double amount,
                                 std::optional<QDate> due) {
    const core::PaymentStatus status =
        paymentStatusFor(amount, order.revenueGross, due, state->clock().now().date());
    QCoro::Task<bool> patch =
        queuePatchOrder(*state, order.id, paymentChanges(amount, due, status));
    co_await std::move(patch);
    if (const auto stored = findOrder(*state, order.id)) {
        OrderReplacements c;
        c.amountPaid = amount;
        c.paymentStatus = status;
        core::Order changed = copyOrderWith(*stored, c);
        // The backend got the due date as given, also when none: keep the copy the same.
        changed.paymentDueAt = due;
        replaceOrder(*state, changed);
    }
    QCoro::Task<void> save = core::saveAppStateToDataFile(*state);
    co_await std::move(save);
}

QCoro::Task<void> saveSettlementNow(core::AppState* state, core::Order order, OrderSettlement s) {
    const auto status = paymentStatusForNewGross(findOrder(*state, order.id).value_or(order),
                                                 s.revenueGross, state->clock().now().date());
    json::object changes = settlementChanges(s);
    if (status) changes["payment_status"] = base::toJsonString(core::paymentStatusText(*status));
    QCoro::Task<bool> patch = queuePatchOrder(*state, order.id, std::move(changes));
    co_await std::move(patch);
    if (const auto stored = findOrder(*state, order.id)) {
        OrderReplacements c;
        c.revenueGross = s.revenueGross;
        c.fuelUsed = s.fuelUsed;
        c.fuelUnit = s.fuelUnit;
        c.powderCost = s.powderCost;
        c.energyCost = s.energyCost;
        c.laborCost = s.laborCost;
        c.otherCost = s.otherCost;
        if (status) c.paymentStatus = *status;
        replaceOrder(*state, copyOrderWith(*stored, c));
    }
    QCoro::Task<void> save = core::saveAppStateToDataFile(*state);
    co_await std::move(save);
}

}  // namespace

QCoro::Task<PaymentEntry> paymentEntryFor(core::AppState& state, core::Order order) {
    if (!core::isOwner(state.member())) co_return PaymentEntry::PaymentDialog;
    const auto& companyId = state.company().companyId;
    bool issued = false;
    try {
        if (!companyId || companyId->isEmpty() || !state.backendClient()) {
            throw AppError(QString::fromUtf8(kInvoiceCheckFailed));
        }
        QCoro::Task<bool> check = hasIssuedInvoice(state.backendClient(), *companyId, order.id);
        issued = co_await std::move(check);
    } catch (...) {
        throw AppError(QString::fromUtf8(kInvoiceCheckFailed));
    }
    co_return issued ? PaymentEntry::OrderInvoices : PaymentEntry::PaymentDialog;
}

QString paidAmountText(const core::Order& order) {
    return core::formatDecimal(order.amountPaid, 2);
}

QString fullPaymentText(const core::Order& order) {
    return core::formatDecimal(order.revenueGross, 2);
}

QDate paymentPickerInitialDay(const std::optional<QDate>& due, const QDateTime& now) {
    return due ? *due : now.addDays(7).date();
}

json::object paymentChanges(double amountPaid, const std::optional<QDate>& due,
                            core::PaymentStatus status) {
    base::JsonWriter w;
    w.put("amount_paid", core::roundToGrosze(amountPaid))
        .put("payment_due_at", core::dateValue(due))
        .put("payment_status", core::paymentStatusText(status));
    return w.take();
}

QCoro::Task<std::optional<QString>> saveOrderPayment(core::AppState& state, core::Order order,
                                                     double amountPaid, std::optional<QDate> due) {
    core::AppState* s = &state;
    QCoro::Task<std::optional<QString>> task = core::runAppStateTask(
        state, [s, order, amountPaid, due]() { return savePaymentNow(s, order, amountPaid, due); });
    co_return co_await std::move(task);
}

SettlementForm settlementFormFor(const core::Order& order) {
    SettlementForm f;
    f.revenueGross = amountOrEmpty(order.revenueGross);
    f.fuelUsed = amountOrEmpty(order.fuelUsed);
    f.fuelUnit = order.fuelUnit;
    f.powderCost = amountOrEmpty(order.powderCost);
    f.energyCost = amountOrEmpty(order.energyCost);
    f.laborCost = amountOrEmpty(order.laborCost);
    f.otherCost = amountOrEmpty(order.otherCost);
    return f;
}

std::optional<OrderSettlement> readSettlementForm(const SettlementForm& f) {
    OrderSettlement s;
    s.revenueGross = core::readDecimalInput(f.revenueGross);
    s.fuelUsed = core::readDecimalInput(f.fuelUsed);
    s.fuelUnit = f.fuelUnit;
    s.powderCost = core::readDecimalInput(f.powderCost);
    s.energyCost = core::readDecimalInput(f.energyCost);
    s.laborCost = core::readDecimalInput(f.laborCost);
    s.otherCost = core::readDecimalInput(f.otherCost);
    for (double v :
         {s.revenueGross, s.fuelUsed, s.powderCost, s.energyCost, s.laborCost, s.otherCost}) {
        if (v < 0) return std::nullopt;
    }
    return s;
}

json::object settlementChanges(const OrderSettlement& s) {
    base::JsonWriter w;
    w.put("revenue_gross", core::roundToGrosze(s.revenueGross))
        .put("fuel_used", s.fuelUsed)
        .put("fuel_unit", s.fuelUnit)
        .put("powder_cost", core::roundToGrosze(s.powderCost))
        .put("energy_cost", core::roundToGrosze(s.energyCost))
        .put("labor_cost", core::roundToGrosze(s.laborCost))
        .put("other_cost", core::roundToGrosze(s.otherCost));
    return w.take();
}

QCoro::Task<std::optional<QString>> saveOrderSettlement(core::AppState& state, core::Order order,
                                                        OrderSettlement settlement) {
    core::AppState* s = &state;
    QCoro::Task<std::optional<QString>> task = core::runAppStateTask(
        state, [s, order, settlement]() { return saveSettlementNow(s, order, settlement); });
    co_return co_await std::move(task);
}

}  // namespace korvina::orders
