#pragma once

#include "app/core/app_data.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

namespace korvina::bench {

// A large shop: 20,000 orders of 2,000 customers, a tenth internal, spread over two years of
// due dates around `today`. Built once; the same every run.
struct GeneratedShop {
    QList<core::Order> orders;
    QList<core::Customer> customers;
};

inline const GeneratedShop& generatedShop() {
    static const GeneratedShop shop = [] {
        GeneratedShop s;
        const QDate today = QDate::currentDate();
        for (int c = 0; c < 2000; ++c)
            s.customers.append(
                {QStringLiteral("c%1").arg(c), QStringLiteral("Zakład Ślusarski %1").arg(c)});
        const QStringList colours{QStringLiteral("RAL 9005"), QStringLiteral("RAL 7016"),
                                  QStringLiteral("RAL 9016"), QStringLiteral("RAL 3020")};
        for (int i = 0; i < 20000; ++i) {
            core::Order o;
            o.id = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QChar('0'));
            o.number = QStringLiteral("ZL/2026/%1").arg(i, 5, 10, QChar('0'));
            o.isInternal = i % 10 == 0;
            o.customerId = o.isInternal ? QString() : QStringLiteral("c%1").arg(i % 2000);
            o.itemName = QStringLiteral("Brama %1").arg(i % 97);
            o.quantity = 1 + i % 7;
            o.areaM2 = 0.5 + (i % 40) * 0.25;
            core::OrderItem item;
            item.id = o.id + QStringLiteral("-1");
            item.name = o.itemName;
            item.quantity = o.quantity;
            item.areaM2 = o.areaM2;
            item.ralColor = colours.at(i % colours.size());
            o.items.append(item);
            o.ralColor = item.ralColor;
            o.status = static_cast<core::OrderStatus>(i % 3);
            o.receivedAt = QDateTime(today.addDays(-(i % 400)), QTime(8, 0));
            if (i % 5 != 0) o.dueAt = QDateTime(today.addDays(i % 730 - 365), QTime(15, 0));
            s.orders.append(o);
        }
        return s;
    }();
    return shop;
}

}  // namespace korvina::bench
