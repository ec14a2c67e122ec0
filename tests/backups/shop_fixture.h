#pragma once

#include "app/core/backup_document.h"

#include <QDate>
#include <QDateTime>

namespace korvina::test {

// A small but realistic shop: two customers, a top coat and a primer, a customer order with
// items, reservations and payment, an internal order, an applicator and two coating runs.
inline core::BackupContents sampleShop(
    const std::optional<QString>& companyId = QStringLiteral("firma-1")) {
    using namespace core;
    BackupContents shop;
    shop.companyId = companyId;
    shop.customers = {
        Customer{QStringLiteral("c-2"), QStringLiteral("Zakład Ślusarski Nowak"),
                 QStringLiteral("5261040828"), QStringLiteral("ul. Długa 5, Łódź"),
                 QStringLiteral("600100200"), QStringLiteral("biuro@nowak.pl"),
                 QStringLiteral("płaci przelewem"), 45.5},
        Customer{QStringLiteral("c-1"),
                 QStringLiteral("Auto-Kowalski"),
                 {},
                 {},
                 QStringLiteral("+48 500 600 700"),
                 {},
                 {},
                 0.0},
    };
    shop.powders = {
        Powder{QStringLiteral("p-1"), QStringLiteral("Interpon D1036"), QStringLiteral("RAL 9005"),
               QStringLiteral("mat"), 12.5, 5.0, 48.9, false, QStringLiteral("s-1")},
        Powder{QStringLiteral("p-2"), QStringLiteral("Podkład epoksydowy"),
               QStringLiteral("RAL 7035"), QStringLiteral("gładki"), 3.0, 2.0, 39.0, true,
               std::nullopt},
    };
    Order order;
    order.id = QStringLiteral("o-1");
    order.number = QStringLiteral("ZL/2026/0007");
    order.customerId = QStringLiteral("c-2");
    order.items = {
        OrderItem{QStringLiteral("i-1"), QStringLiteral("Brama"), 1, 6.4,
                  QStringLiteral("RAL 9005"), QStringLiteral("manual"), QStringLiteral("mat"),
                  QStringLiteral("stal")},
        OrderItem{QStringLiteral("i-2"), QStringLiteral("Furtka"), 2, 2.2,
                  QStringLiteral("RAL 9005"), QStringLiteral("manual"), QStringLiteral("mat"),
                  QStringLiteral("stal")},
    };
    order.itemName = orderItemsSummaryName(order.items);
    order.quantity = 3;
    order.areaM2 = 8.6;
    order.ralColor = QStringLiteral("RAL 9005");
    order.receivedAt = QDateTime(QDate(2026, 1, 10), QTime(8, 30), Qt::UTC);
    order.dueAt = QDateTime(QDate(2026, 1, 20), QTime(15, 0), Qt::UTC);
    order.status = OrderStatus::painted;
    order.acceptedByName = QStringLiteral("Ania");
    order.revenueGross = 476.01;
    order.paintingPricePerM2 = 45.0;
    order.addVat = true;
    order.amountPaid = 200.0;
    order.paymentStatus = core::PaymentStatus::Partial;
    order.paymentDueAt = QDate(2026, 2, 1);
    order.requiresPrimer = true;
    order.primerPowderId = QStringLiteral("p-2");
    order.primerPowderKg = 1.2;
    order.reservedPowderId = QStringLiteral("p-1");
    order.reservedPowderKg = 2.15;
    Order internal;
    internal.id = QStringLiteral("o-2");
    internal.number = QStringLiteral("ZL/2026/0008");
    internal.isInternal = true;
    internal.itemName = QStringLiteral("Stojak");
    internal.quantity = 1;
    internal.areaM2 = 1.5;
    internal.ralColor = QStringLiteral("RAL 9005");
    internal.receivedAt = QDateTime(QDate(2026, 1, 12), QTime(10, 0), Qt::UTC);
    shop.orders = {order, internal};
    shop.applicators = {Applicator{QStringLiteral("a-1"),
                                   QStringLiteral("Pistolet 1"),
                                   QStringLiteral("Wagner Sprint XE"),
                                   {},
                                   QStringLiteral("Serwis"),
                                   QStringLiteral("700800900")}};
    shop.coatingRecords = {
        CoatingRecord{QStringLiteral("o-1"), QDateTime(QDate(2026, 1, 14), QTime(11, 0), Qt::UTC),
                      8.6, 2.1},
        CoatingRecord{QStringLiteral("o-2"), QDateTime(QDate(2026, 1, 14), QTime(12, 0), Qt::UTC),
                      1.5, 0.4},
    };
    return shop;
}

}  // namespace korvina::test
