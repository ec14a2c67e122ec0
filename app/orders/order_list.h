#pragma once

#include "app/core/records/customer.h"
#include "app/core/records/order.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvina::orders {

// The due-date period of the order list.
enum class OrderDateFilter { all, today, tomorrow, week, overdue };

// The order list's filters; an empty search, no stage and no (or a blank) colour match all.
struct OrderListFilter {
    bool internalMode = false;  // "Produkcja własna" lists internal orders only
    QString search;
    OrderDateFilter period = OrderDateFilter::all;
    std::optional<core::OrderStatus> stage;
    std::optional<QString> colour;
};

inline constexpr int kOrderListPageSize = 50;

// The orders that pass every filter, late ones first (see orderListLess).
[[nodiscard]] core::RecordList<core::Order> matchingOrders(
    const core::RecordList<core::Order>& orders, const core::RecordList<core::Customer>& customers,
    const OrderListFilter& filter, const QDate& today);

// The same as positions into `orders`, so a caller with many orders copies none of them.
[[nodiscard]] QList<qsizetype> matchingOrderPositions(
    const core::RecordList<core::Order>& orders, const core::RecordList<core::Customer>& customers,
    const OrderListFilter& filter, const QDate& today);

// The list order: late before the rest; without a due date after those with one, and among
// themselves the later `receivedAt` first; else the earlier `dueAt` first.
[[nodiscard]] bool orderListLess(const core::Order& a, const core::Order& b, const QDate& today);

// An order's colours: its items' colours, or its own colour text split at "," without items.
[[nodiscard]] QStringList orderColours(const core::Order& order);

// The colour filter's options: every distinct trimmed colour of all orders, by RAL number
// ("RAL 7016" before "RAL 9005"), numbered ones before the rest, the rest by lower-case text.
[[nodiscard]] QStringList orderColourOptions(const core::RecordList<core::Order>& orders);
// The same order for colours already distinct and trimmed.
[[nodiscard]] QStringList sortedColourOptions(QStringList colours);

// How many orders of either mode are late.
[[nodiscard]] int lateOrderCount(const core::RecordList<core::Order>& orders, const QDate& today);

// "Terminy i odbiory": the late or painted orders, by due date (or by `receivedAt` without one),
// earliest first.
[[nodiscard]] core::RecordList<core::Order> ordersNeedingAttention(
    const core::RecordList<core::Order>& orders, const QDate& today);

// "12 zleceń • 34.5 m²" over the matching orders.
[[nodiscard]] QString orderListSummary(const core::RecordList<core::Order>& matching);

// The orders a scanned or typed code names: a label of the current company by its order id;
// any other text with ":" names none; otherwise the order number, ignoring case. Exactly one
// result opens the order.
[[nodiscard]] core::RecordList<core::Order> ordersMatchingCode(
    const core::RecordList<core::Order>& orders, const QString& code,
    const QString& currentCompanyId);

}  // namespace korvina::orders
