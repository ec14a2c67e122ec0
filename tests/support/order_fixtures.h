#pragma once

#include "app/core/records/customer.h"
#include "app/core/records/order.h"

#include <optional>

namespace korvina::orders::test {

inline core::OrderItem item(const QString& name, int quantity, double areaM2,
                            const QString& colour) {
    core::OrderItem i;
    i.name = name;
    i.quantity = quantity;
    i.areaM2 = areaM2;
    i.ralColor = colour;
    return i;
}

// A customer order received 20 days before today, due at 15:00 `dueInDays` after today.
inline core::Order order(const QString& number, std::optional<int> dueInDays,
                         const QDate& today = QDate(2026, 3, 10)) {
    core::Order o;
    o.id = QStringLiteral("id-") + number;
    o.number = number;
    o.customerId = QStringLiteral("c1");
    o.itemName = QStringLiteral("Brama");
    o.quantity = 1;
    o.areaM2 = 2.0;
    o.receivedAt = QDateTime(today.addDays(-20), QTime(8, 0));
    if (dueInDays) o.dueAt = QDateTime(today.addDays(*dueInDays), QTime(15, 0));
    return o;
}

}  // namespace korvina::orders::test
