#include "app/orders/order_writes.h"

#include "app/base/uuid.h"
#include "app/core/app_state.h"
#include "app/core/app_state_task.h"
#include "app/core/data_file.h"
#include "app/core/error_messages.h"
#include "app/core/offline_queue.h"
#include "app/core/order_numbers.h"
#include "app/core/permissions.h"
#include "app/core/records/powder.h"
#include "app/orders/order_backend.h"
#include "app/platform/app_error.h"
#include "app/platform/diagnostic_log.h"

#include <memory>

namespace korvina::orders {

using json::array;
using json::object;

namespace {

// The columns a creation writes, in their order; the rest of orderToRow has its own writes.
constexpr const char* kNewOrderColumns[] = {
    "id", "company_id", "customer_id", "is_internal", "order_number", "status", "accepted_by_name",
    "received_at", "due_at", "internal_notes", "requires_sandblasting", "sandblasting_price_per_m2",
    "sandblasting_billing_mode", "sandblasting_hourly_rate", "sandblasting_hours",
    "requires_surface_preparation", "surface_preparation_billing_mode",
    "surface_preparation_price_per_m2", "surface_preparation_hourly_rate",
    "surface_preparation_hours", "painting_price_per_m2", "painting_billing_mode",
    "painting_price_per_item", "add_vat", "revenue_gross", "requires_primer", "primer_price_per_m2",
    "primer_billing_mode", "primer_price_per_item",
    // The planned powder cost goes with the order, or the backend never hears of it.
    "powder_cost"};

QCoro::Task<void> storeOrderRemotely(core::AppState* state, object row, array items,
                                     std::shared_ptr<QString> number) {
    QCoro::Task<QString> store =
        core::saveOrderWithRenumbering(*state, std::move(row), std::move(items));
    *number = co_await std::move(store);
}

QCoro::Task<bool> reserve(core::AppState& state, const char* type, const char* procedure,
                          std::optional<QString> powderId, QString orderId, double kg) {
    const QString companyId = detail::requireCompanyId(state);
    object payload = reservationPayload(companyId, orderId, powderId, kg);
    auto action = detail::procedureAction(state, procedure, payload);
    QCoro::Task<bool> gate = detail::sendOrQueue(state, QString::fromLatin1(type),
                                                 std::move(payload), std::move(action));
    co_return co_await std::move(gate);
}

void requireEditRight(const core::AppState& state, const core::Order& order) {
    if (auto refusal = orderEditRefusal(state, order)) throw AppError(*refusal);
}

QCoro::Task<void> deleteOrderNow(core::AppState* state, core::Order order) {
    requireEditRight(*state, order);
    if (order.reservedPowderId && order.reservedPowderKg > 0) {
        QCoro::Task<bool> release = reserveOrderTopCoatPowder(*state, std::nullopt, order.id, 0.0);
        co_await std::move(release);
    }
    if (order.primerPowderId && order.primerPowderKg > 0) {
        QCoro::Task<bool> release = reserveOrderPrimerPowder(*state, std::nullopt, order.id, 0.0);
        co_await std::move(release);
    }
    object payload{{"table", "orders"}, {"id", base::toJsonString(order.id)}};
    core::AppState* s = state;
    QString id = order.id;
    auto action = [s, id]() { return core::deleteCompanyRecord(*s, QStringLiteral("orders"), id); };
    QCoro::Task<bool> gate =
        detail::sendOrQueue(*state, QStringLiteral("delete"), std::move(payload), action);
    co_await std::move(gate);
    state->change([&](core::AppData& data) {
        data.orders.removeIf([&](const core::Order& o) { return o.id == order.id; });
    });
    QCoro::Task<void> save = core::saveAppStateToDataFile(*state);
    co_await std::move(save);
}

QCoro::Task<void> saveQualityIssue(core::AppState* state, object row) {
    QCoro::Task<void> save = core::saveCompanyRecord(*state, QStringLiteral("quality_issues"), row);
    co_await std::move(save);
}

QCoro::Task<void> recordQualityIssueNow(core::AppState* state, core::Order order, QString kind,
                                        QString description, double kg, double cost) {
    const auto& companyId = state->company().companyId;
    if (!companyId || companyId->isEmpty()) co_return;
    requireEditRight(*state, order);
    base::JsonWriter w;
    w.put("id", base::generateUuidV4())
        .put("company_id", *companyId)
        .put("order_id", order.id)
        .put("issue_type", kind)
        .put("description", description)
        .put("extra_powder_kg", kg)
        .put("extra_cost", cost);
    object row = w.take();
    object payload{{"table", "quality_issues"}, {"data", row}};
    auto action = [state, row]() { return saveQualityIssue(state, row); };
    QCoro::Task<bool> gate =
        detail::sendOrQueue(*state, QStringLiteral("upsert"), std::move(payload), action);
    co_await std::move(gate);
}

}  // namespace

QList<core::OrderItem> itemsForNewOrder(const core::Order& order) {
    if (order.items.isEmpty()) {
        core::OrderItem item;
        item.id = base::generateUuidV4();
        item.name = order.itemName;
        item.quantity = order.quantity;
        item.areaM2 = order.areaM2;
        item.ralColor = order.ralColor;
        item.shape = QStringLiteral("manual");
        return {item};
    }
    QList<core::OrderItem> items;
    items.reserve(order.items.size());
    for (const core::OrderItem& item : order.items) items.append(core::withItemId(item));
    return items;
}

object newOrderRow(const core::Order& order, const QString& companyId) {
    const object full = core::orderToRow(order, companyId);
    object row;
    for (const char* column : kNewOrderColumns) {
        const auto* value = full.if_contains(column);
        row[column] = value ? *value : json::value(nullptr);
    }
    return row;
}

array orderItemRows(const QList<core::OrderItem>& items, const QString& companyId,
                    const QString& orderId) {
    array rows;
    for (const core::OrderItem& item : items) {
        rows.push_back(core::orderItemToRow(item, companyId, orderId));
    }
    return rows;
}

object reservationPayload(const QString& companyId, const QString& orderId,
                          const std::optional<QString>& powderId, double kg) {
    base::JsonWriter w;
    w.put("target_company_id", companyId)
        .put("target_order_id", orderId)
        .put("target_powder_id", powderId)
        .put("target_reserved_kg", kg);
    return w.take();
}

QCoro::Task<CreatedOrder> createOrder(core::AppState& state, core::Order order) {
    const core::MemberPermissions& member = state.member();
    if (order.isInternal &&
        !(core::canEditOrdersOrOwner(member) && core::canManageInternalProductionOrOwner(member))) {
        throw AppError(QString::fromUtf8(kNoInternalProductionRight));
    }
    const auto& powders = state.data().powders;
    if (order.reservedPowderId) {
        const auto powder = core::findPowderById(powders, *order.reservedPowderId);
        if (!powder || powder->isPrimer) throw AppError(QString::fromUtf8(kTopCoatKindError));
    }
    if (order.primerPowderId) {
        const auto powder = core::findPowderById(powders, *order.primerPowderId);
        if (!powder || !powder->isPrimer) throw AppError(QString::fromUtf8(kPrimerKindError));
    }
    const QString companyId = detail::requireCompanyId(state);
    if (order.number.isEmpty()) {
        QCoro::Task<QString> numbering = core::nextOrderNumber(state);
        order.number = co_await std::move(numbering);
    }

    order.items = itemsForNewOrder(order);
    object row = newOrderRow(order, companyId);
    array items = orderItemRows(order.items, companyId, order.id);
    object payload{{"order", row}, {"items", items}};
    // The number as finally stored: a taken one is replaced on the way.
    auto number = std::make_shared<QString>(order.number);
    core::AppState* s = &state;
    auto action = [s, row, items, number]() { return storeOrderRemotely(s, row, items, number); };
    QCoro::Task<bool> gate =
        detail::sendOrQueue(state, QStringLiteral("create_order"), std::move(payload), action);
    const bool sent = co_await std::move(gate);

    core::Order stored = order;
    stored.number = *number;
    stored.fuelUsed = 0.0;
    stored.fuelUnit = QStringLiteral("m³");
    stored.energyCost = 0.0;
    stored.laborCost = 0.0;
    stored.otherCost = 0.0;
    stored.amountPaid = 0.0;
    stored.paymentStatus = core::PaymentStatus::Unpaid;
    stored.paymentDueAt.reset();
    stored.collectedAt.reset();
    state.change([&](core::AppData& data) { data.orders.prepend(stored); });

    CreatedOrder result{stored, sent, std::nullopt};
    // The order is stored (or queued) now: a failed reservation must not look like a failed
    // save, or the user saves the same order again.
    std::exception_ptr reservationFailure;
    bool topCoatReserved = false;
    try {
        if (stored.reservedPowderId && stored.reservedPowderKg > 0) {
            QCoro::Task<bool> top = reserveOrderTopCoatPowder(state, stored.reservedPowderId,
                                                              stored.id, stored.reservedPowderKg);
            co_await std::move(top);
        }
        topCoatReserved = true;
        if (stored.primerPowderId && stored.primerPowderKg > 0) {
            QCoro::Task<bool> primer = reserveOrderPrimerPowder(state, stored.primerPowderId,
                                                                stored.id, stored.primerPowderKg);
            co_await std::move(primer);
        }
    } catch (...) {
        reservationFailure = std::current_exception();
    }
    if (reservationFailure) {
        // What the backend refused (and what was not tried after it) is not reserved there:
        // the local order must not show it as reserved either.
        if (!topCoatReserved) {
            stored.reservedPowderId.reset();
            stored.reservedPowderKg = 0.0;
        }
        stored.primerPowderId.reset();
        stored.primerPowderKg = 0.0;
        replaceOrder(state, stored);
        result.order = stored;
        logDiagnosticError(QStringLiteral("Order reservation failed after the order was stored: "),
                           reservationFailure);
        result.reservationWarning = QString::fromUtf8(kReservationFailedPrefix) +
                                    core::failureMessageText(reservationFailure);
        state.setLastNotice(result.reservationWarning);
    }
    QCoro::Task<void> save = core::saveAppStateToDataFile(state);
    co_await std::move(save);
    co_return result;
}

QCoro::Task<bool> reserveOrderTopCoatPowder(core::AppState& state, std::optional<QString> powderId,
                                            QString orderId, double kg) {
    return reserve(state, "reserve_order_powder", "set_order_powder_reservation",
                   std::move(powderId), std::move(orderId), kg);
}

QCoro::Task<bool> reserveOrderPrimerPowder(core::AppState& state, std::optional<QString> powderId,
                                           QString orderId, double kg) {
    return reserve(state, "reserve_order_primer_powder", "set_order_primer_powder_reservation",
                   std::move(powderId), std::move(orderId), kg);
}

QCoro::Task<bool> queuePatchOrder(core::AppState& state, QString orderId, object changes) {
    const QString companyId = detail::requireCompanyId(state);
    base::JsonWriter w;
    w.put("target_company_id", companyId)
        .put("target_order_id", orderId)
        .put("changes", json::value(std::move(changes)));
    object payload = w.take();
    auto action = detail::procedureAction(state, "patch_order", payload);
    QCoro::Task<bool> gate = detail::sendOrQueue(state, QStringLiteral("patch_order"),
                                                 std::move(payload), std::move(action));
    co_return co_await std::move(gate);
}

std::optional<QString> orderEditRefusal(const core::AppState& state, const core::Order& order) {
    const core::MemberPermissions& member = state.member();
    const bool edit = core::canEditOrdersOrOwner(member);
    if (order.isInternal && !(edit && core::canManageInternalProductionOrOwner(member))) {
        return QString::fromUtf8(kNoInternalProductionRight);
    }
    if (!edit) return QString::fromUtf8(kNoEditOrdersRight);
    return std::nullopt;
}

QCoro::Task<std::optional<QString>> deleteOrder(core::AppState& state, core::Order order) {
    core::AppState* s = &state;
    QCoro::Task<std::optional<QString>> task =
        core::runAppStateTask(state, [s, order]() { return deleteOrderNow(s, order); });
    co_return co_await std::move(task);
}

QCoro::Task<std::optional<QString>> recordQualityIssue(core::AppState& state, core::Order order,
                                                       QString issueKind, QString description,
                                                       double extraPowderKg, double extraCost) {
    core::AppState* s = &state;
    QCoro::Task<std::optional<QString>> task = core::runAppStateTask(
        state, [s, order, issueKind, description, extraPowderKg, extraCost]() {
            return recordQualityIssueNow(s, order, issueKind, description, extraPowderKg,
                                         extraCost);
        });
    co_return co_await std::move(task);
}

QCoro::Task<void> forwardSmsToPhone(core::AppState& state, QString customerId, QString message,
                                    QString orderId, QString phone) {
    const auto& companyId = state.company().companyId;
    if (!companyId || companyId->isEmpty() || !state.isSignedIn() || !state.backendClient()) {
        throw AppError(QString::fromUtf8(kSmsNeedsConnection));
    }
    base::JsonWriter w;
    w.put("company_id", *companyId)
        .put("order_id", orderId)
        .put("customer_id", customerId.isEmpty() ? std::optional<QString>{} : customerId)
        .put("phone", phone.trimmed())
        .put("message", message.trimmed());
    core::backend::Query query = core::backend::Query::from("outbound_sms_drafts");
    query.insert(w.take());
    QCoro::Task<core::backend::RestResult> call = state.backendClient()->execute(query);
    co_await std::move(call);
}

std::optional<core::Order> findOrder(const core::AppState& state, const QString& orderId) {
    for (const core::Order& order : state.data().orders) {
        if (order.id == orderId) return order;
    }
    return std::nullopt;
}

void replaceOrder(core::AppState& state, const core::Order& order) {
    state.change([&](core::AppData& data) {
        data.orders.editWhere([&](const core::Order& o) { return o.id == order.id; },
                              [&](core::Order& o) { o = order; });
    });
}

}  // namespace korvina::orders
