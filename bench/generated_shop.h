#pragma once

#include "app/core/app_data.h"
#include "app/core/ral_colors.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

namespace korvina::bench {

// A large shop with years of history: 20,000 orders of 2,000 customers (a tenth internal),
// each with one to five elements (60,000 in all) in real RAL colours, 180 powders, suppliers,
// purchase orders, applicators, 30,000 coating runs and a few queued operations, so every key
// of the data file carries data. Built once, the same every run; `today` is fixed so that
// which orders are late does not depend on the day the bench runs.
struct GeneratedShop {
    QDate today;
    core::AppData data;
    // The data's own lists, for the benches that want them apart.
    core::RecordList<core::Order> orders;
    core::RecordList<core::Customer> customers;
};

namespace detail {

inline QString uuidFor(int kind, int i) {
    return QStringLiteral("%1-0000-4000-8000-%2")
        .arg(kind, 8, 16, QChar('0'))
        .arg(i, 12, 10, QChar('0'));
}

inline core::AppData generateShopData(const QDate& today) {
    using namespace korvina::core;
    AppData d;
    d.login.savedLoginEmail = QStringLiteral("biuro@lakiernia-kowalski.pl");
    d.login.legalAcceptedTermsVersion = QStringLiteral("2026-01");
    d.login.legalAcceptedPrivacyVersion = QStringLiteral("2026-01");
    d.company.companyId = uuidFor(0xc0, 1);
    d.company.companyName = QStringLiteral("Lakiernia Proszkowa Kowalski Sp. z o.o.");
    d.company.taxId = QStringLiteral("5213456789");
    d.company.address = QStringLiteral("ul. Przemysłowa 12, 05-800 Pruszków");
    d.company.phone = QStringLiteral("+48 22 123 45 67");
    d.company.email = QStringLiteral("biuro@lakiernia-kowalski.pl");
    d.company.fuelCostPerM2 = 1.85;
    d.syncedUserId = uuidFor(0xa0, 7);
    d.member.memberDisplayName = QStringLiteral("Anna Kowalska");
    d.member.canViewPrices = true;
    d.member.canViewStatistics = true;
    for (int i = 0; i < 40; ++i)
        d.sentNotificationKeys << QStringLiteral("low-stock:%1").arg(uuidFor(0xb0, i));

    const auto ral = core::ralColorTable();
    const QStringList finishes{QStringLiteral("mat"), QStringLiteral("połysk"),
                               QStringLiteral("półmat"), QStringLiteral("struktura")};
    const QStringList cities{QStringLiteral("Warszawa"), QStringLiteral("Łódź"),
                             QStringLiteral("Kraków"),   QStringLiteral("Gdańsk"),
                             QStringLiteral("Poznań"),   QStringLiteral("Wrocław")};
    for (int c = 0; c < 2000; ++c) {
        Customer cu;
        cu.id = uuidFor(0xc1, c);
        cu.name = QStringLiteral("Zakład Ślusarski %1 „Kowalczyk i Syn”").arg(c);
        cu.taxId = QStringLiteral("%1").arg(5210000000LL + c * 7919LL);
        cu.address = QStringLiteral("ul. Długa %1, %2").arg(c % 140 + 1).arg(cities[c % 6]);
        cu.phone = QStringLiteral("+48 600 %1").arg(c, 6, 10, QChar('0'));
        cu.email = QStringLiteral("biuro%1@slusarz.pl").arg(c);
        if (c % 3 == 0) cu.notes = QStringLiteral("Płaci przelewem, faktura zbiorcza.");
        cu.defaultRateM2 = 35.0 + (c % 20) * 2.5;
        d.customers.append(cu);
    }
    for (int s = 0; s < 12; ++s) {
        PaintSupplier p;
        p.id = uuidFor(0xd1, s);
        p.name = QStringLiteral("Farby Proszkowe %1").arg(s);
        p.contactPerson = QStringLiteral("Jan Nowak");
        p.phone = QStringLiteral("+48 501 000 %1").arg(s, 3, 10, QChar('0'));
        p.email = QStringLiteral("handel%1@farby.pl").arg(s);
        p.logoId = s % 2 ? QStringLiteral("tiger") : QString();
        p.taxId = QStringLiteral("%1").arg(7770000000LL + s);
        p.address = QStringLiteral("ul. Chemiczna %1, Kraków").arg(s + 1);
        d.paintSuppliers.append(p);
    }
    for (int i = 0; i < 180; ++i) {
        Powder p;
        p.id = uuidFor(0xe1, i);
        p.ralColor = ral[static_cast<std::size_t>(i * 7) % ral.size()].key();
        p.finish = finishes[i % 4];
        p.name = QStringLiteral("Proszek poliestrowy ") + p.ralColor + QLatin1Char(' ') + p.finish;
        p.quantityKg = 5.0 + (i % 60) * 1.25;
        p.minimumKg = 10.0;
        p.unitCost = 28.9 + (i % 15);
        p.isPrimer = i % 30 == 0;
        if (i % 4) p.supplierId = d.paintSuppliers[i % 12].id;
        d.powders.append(p);
    }
    for (int i = 0; i < 25; ++i) {
        WorkshopSupplier w;
        w.id = uuidFor(0xf1, i);
        w.name = QStringLiteral("Hurtownia Techniczna %1").arg(i);
        w.category = i % 2 ? QStringLiteral("Gaz") : QStringLiteral("Chemia");
        w.contactPerson = QStringLiteral("Piotr Wiśniewski");
        w.phone = QStringLiteral("+48 602 111 %1").arg(i, 3, 10, QChar('0'));
        w.website = QStringLiteral("https://hurtownia%1.pl").arg(i);
        w.preferred = i % 5 == 0;
        d.workshopSuppliers.append(w);
    }
    const QTimeZone local = QTimeZone::systemTimeZone();
    const QDateTime start(today.addYears(-3), QTime(7, 30), local);
    for (int i = 0; i < 150; ++i) {
        PowderPurchaseOrder p;
        p.id = uuidFor(0x11, i);
        p.supplierId = d.paintSuppliers[i % 12].id;
        if (i % 3) p.powderId = d.powders[i % 180].id;
        p.ralColor = ral[static_cast<std::size_t>(i * 11) % ral.size()].key();
        p.finish = finishes[i % 4];
        p.quantityKg = 25.0 * (1 + i % 4);
        p.createdAt = start.addSecs(i * 600'000LL).addMSecs(i % 1000);
        p.status = i % 2 ? QStringLiteral("sent") : QStringLiteral("draft");
        d.powderPurchaseOrders.append(p);
    }
    for (int i = 0; i < 6; ++i)
        d.applicators.append({uuidFor(0x12, i), QStringLiteral("Pistolet %1").arg(i + 1),
                              QStringLiteral("Gema OptiFlex 2"), QString(),
                              QStringLiteral("Serwis Gema"), QStringLiteral("+48 22 700 00 00")});

    const QStringList elements{QStringLiteral("Brama przesuwna"),
                               QStringLiteral("Furtka"),
                               QStringLiteral("Słupek ogrodzeniowy"),
                               QStringLiteral("Balustrada"),
                               QStringLiteral("Felga aluminiowa"),
                               QStringLiteral("Rama stalowa"),
                               QStringLiteral("Przęsło"),
                               QStringLiteral("Kratka wentylacyjna")};
    const QStringList notes{
        QString(), QStringLiteral("Klient prosi o telefon przed odbiorem."),
        QStringLiteral("Elementy ocynkowane, przed malowaniem piaskowanie i odtłuszczenie. "
                       "Uwaga na gwinty: zaślepić przed lakierowaniem."),
        QStringLiteral("Faktura na firmę, płatność przelewem w ciągu czternastu dni od odbioru.")};
    int itemCount = 0;
    for (int i = 0; i < 20000; ++i) {
        Order o;
        o.id = uuidFor(0x21, i);
        o.number =
            QStringLiteral("ZL/%1/%2").arg(2023 + i / 6700).arg(i % 6700 + 1, 4, 10, QChar('0'));
        o.isInternal = i % 10 == 0;
        o.customerId = o.isInternal ? QString() : d.customers[(i * 13) % 2000].id;
        const int parts = 1 + (i * 7) % 5;  // 1..5, three on average
        for (int k = 0; k < parts; ++k, ++itemCount) {
            OrderItem item;
            item.id = uuidFor(0x22, itemCount);
            item.name = elements[(i + k) % elements.size()];
            item.quantity = 1 + (i + k) % 6;
            item.areaM2 = 0.25 * (1 + (i * 3 + k) % 40);
            item.ralColor = ral[static_cast<std::size_t>((i % 37) * 5 + k) % ral.size()].key();
            item.finish = finishes[(i + k) % 4];
            item.material = k % 2 ? QStringLiteral("aluminium") : QStringLiteral("stal");
            if (k == 2) item.shape = QStringLiteral("rectangle");
            o.quantity += item.quantity;
            o.areaM2 += item.areaM2;
            o.items.append(item);
        }
        o.itemName = orderItemsSummaryName(o.items);
        o.ralColor = orderItemsColours(o.items);
        o.status = static_cast<OrderStatus>(i % 3);
        o.acceptedByName = QStringLiteral("Anna Kowalska");
        o.notes = notes[i % notes.size()];
        // Spread over three years, so the instants cross summer and winter time.
        o.receivedAt = start.addSecs(i * 4700LL).addMSecs((i * 37) % 1000);
        if (i % 5 != 0) o.dueAt = QDateTime(today.addDays(i % 730 - 700), QTime(15, 0), local);
        if (i % 4 == 3) o.collectedAt = o.receivedAt.addDays(9);
        if (!o.isInternal) {
            o.paintingPricePerM2 = 45.0 + i % 10;
            o.revenueGross = 123.45 + (i % 500) * 3.21;
            o.addVat = i % 3 != 0;
            o.amountPaid = i % 2 ? o.revenueGross : 0.0;
            o.paymentStatus = i % 2 ? PaymentStatus::Paid : PaymentStatus::Unpaid;
            if (i % 6 == 1) o.paymentDueAt = today.addDays(i % 60 - 30);
        }
        o.fuelUsed = 0.3 * (i % 9);
        o.powderCost = 12.5 + i % 30;
        o.energyCost = 4.2;
        o.requiresSandblasting = i % 7 == 0;
        if (o.requiresSandblasting) o.sandblastingPricePerM2 = 25.0;
        o.requiresPrimer = i % 11 == 0;
        if (o.requiresPrimer) {
            o.primerPricePerM2 = 15.0;
            o.primerPowderId = d.powders[0].id;
            o.primerPowderKg = 1.5;
        }
        o.reservedPowderId = d.powders[i % 180].id;
        o.reservedPowderKg = 0.25 * o.areaM2;
        d.orders.append(o);
    }
    for (int i = 0; i < 30000; ++i) {
        const Order& o = d.orders[(i * 2) / 3];
        d.coatingRecords.append(
            {o.id, o.receivedAt.addSecs(86400 * 2 + i % 3600), o.areaM2 / 2, 0.12 * (i % 20)});
    }
    for (int i = 0; i < 5; ++i) {
        json::object op;
        op["id"] = base::toJsonString(uuidFor(0x31, i));
        op["kind"] = "save_company_record";
        op["table"] = "orders";
        op["record"] = orderToRow(d.orders[i], *d.company.companyId);
        op["createdAt"] = "2026-06-14T08:00:00.000Z";
        d.pendingOperations.append(op);
    }
    json::object rejected;
    rejected["id"] = base::toJsonString(uuidFor(0x32, 0));
    rejected["kind"] = "delete_company_record";
    rejected["message"] = "Brak uprawnień do usunięcia rekordu.";
    d.rejectedOperations.append(rejected);
    return d;
}

}  // namespace detail

inline const GeneratedShop& generatedShop() {
    static const GeneratedShop shop = [] {
        GeneratedShop s;
        s.today = QDate(2026, 6, 15);
        s.data = detail::generateShopData(s.today);
        s.orders = s.data.orders;
        s.customers = s.data.customers;
        return s;
    }();
    return shop;
}

}  // namespace korvina::bench
