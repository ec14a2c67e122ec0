#pragma once

#include "app/base/json.h"
#include "app/core/records/order.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina::core {
class AppState;
}

namespace korvina::orders {

// The texts of the order writes.
inline constexpr auto kNoInternalProductionRight = "Brak uprawnień do produkcji własnej.";
inline constexpr auto kNoEditOrdersRight = "Brak uprawnień do edycji zleceń.";
inline constexpr auto kTopCoatKindError =
    "Wybierz farbę nawierzchniową. Farba podkładowa nie może być użyta jako nawierzchniowa.";
inline constexpr auto kPrimerKindError =
    "Wybierz farbę podkładową. Farba nawierzchniowa nie może być użyta jako podkład.";
inline constexpr auto kNoCompanySelected = "Najpierw wybierz lakiernię.";
inline constexpr auto kReservationFailedPrefix =
    "Zlecenie zostało zapisane, ale nie udało się zarezerwować farby: ";
inline constexpr auto kSmsNeedsConnection =
    "Połącz się z internetem, aby przekazać SMS na telefon.";

// A new order's items: the order's own, each without an id given a new one; with none, one
// item made from the order itself (shape "manual").
[[nodiscard]] QList<core::OrderItem> itemsForNewOrder(const core::Order& order);

// The `orders` row a new order is stored with: the 29 columns of a creation and its planned
// powder cost (costs, payment and reservations have their own writes).
[[nodiscard]] json::object newOrderRow(const core::Order& order, const QString& companyId);
[[nodiscard]] json::array orderItemRows(const QList<core::OrderItem>& items,
                                        const QString& companyId, const QString& orderId);

// {target_company_id, target_order_id, target_powder_id (null: release), target_reserved_kg}.
[[nodiscard]] json::object reservationPayload(const QString& companyId, const QString& orderId,
                                              const std::optional<QString>& powderId, double kg);

// What creating an order gave: the order as listed, whether it reached the backend at once
// (false: queued), and a warning when a reservation failed after the order was stored.
struct CreatedOrder {
    core::Order order;
    bool sent = false;
    std::optional<QString> reservationWarning;
};

// Stores a new order: checks the rights and powder kinds (AppError with the Polish text),
// numbers it when it has no number yet, sends or queues "create_order" (a taken number is
// replaced and retried, 5 attempts in all),
// lists the order first, reserves its powders and saves the data file. Once the order is stored
// or queued a failed reservation no longer fails the save: it becomes the warning (also the
// state's notice). A backend refusal of the order itself is raised and nothing is stored.
QCoro::Task<CreatedOrder> createOrder(core::AppState& state, core::Order order);

// Sends or queues the top-coat ("reserve_order_powder") or primer
// ("reserve_order_primer_powder") reservation of an order; no powder releases it.
// Returns true when sent, false when queued; a refusal is raised.
QCoro::Task<bool> reserveOrderTopCoatPowder(core::AppState& state, std::optional<QString> powderId,
                                            QString orderId, double kg);
QCoro::Task<bool> reserveOrderPrimerPowder(core::AppState& state, std::optional<QString> powderId,
                                           QString orderId, double kg);

// Sends or queues a partial change of one order ("patch_order"); `changes` maps `orders`
// columns to values. The caller changes its local copy. True when sent, false when queued.
QCoro::Task<bool> queuePatchOrder(core::AppState& state, QString orderId, json::object changes);

// The right to change an order: edit-orders, and for own production also its own right. The
// refusal's text, or nothing when allowed.
[[nodiscard]] std::optional<QString> orderEditRefusal(const core::AppState& state,
                                                      const core::Order& order);

// Deletes an order as a guarded task: releases its reservations, deletes the row (the backend
// removes its items, photos and history with it), removes it locally and saves. Refused without
// the right to change it. The message to show, or nothing on success.
QCoro::Task<std::optional<QString>> deleteOrder(core::AppState& state, core::Order order);

// Issue kinds of a correction.
inline constexpr auto kIssueDefect = "defect";
inline constexpr auto kIssueRework = "rework";
inline constexpr auto kIssueRejected = "rejected";

// Records a correction or defect of an order ("upsert" into quality_issues) as a guarded task;
// nothing without a company; refused without the right to change the order.
QCoro::Task<std::optional<QString>> recordQualityIssue(core::AppState& state, core::Order order,
                                                       QString issueKind, QString description,
                                                       double extraPowderKg, double extraCost);

// Hands a message to the shop's phone (a row of outbound_sms_drafts); never queued. Needs a
// company and a signed-in session (AppError otherwise).
QCoro::Task<void> forwardSmsToPhone(core::AppState& state, QString customerId, QString message,
                                    QString orderId, QString phone);

// The order of the list with this id, or none.
[[nodiscard]] std::optional<core::Order> findOrder(const core::AppState& state,
                                                   const QString& orderId);
// Replaces every order with the copy's id by the copy.
void replaceOrder(core::AppState& state, const core::Order& order);

}  // namespace korvina::orders
