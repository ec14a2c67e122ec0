#pragma once

// Data files' contents for the tests that write and read them.

#include "app/core/app_data.h"
#include "app/core/workspace_record.h"

namespace korvina::test {

inline core::Customer customer(const char* id) {
    core::Customer c;
    c.id = QString::fromUtf8(id);
    c.name = QStringLiteral("Klient ") + c.id;
    return c;
}

// Every field away from its default, so a key that is not written or not read shows.
inline core::AppData everyFieldSet() {
    core::AppData d;
    d.login = {QStringLiteral("jan@lakiernia.pl"),
               false,
               true,
               true,
               true,
               QStringLiteral("jan@lakiernia.pl"),
               QStringLiteral("2025-01"),
               QStringLiteral("2025-02"),
               true};
    d.readySmsTemplate = QStringLiteral("Gotowe: {zlecenie}");
    d.company.companyId = QStringLiteral("c-1");
    d.company.companyName = QStringLiteral("Lakiernia Łódź");
    d.syncedUserId = QStringLiteral("u-1");
    d.company.powderKgPerM2 = 0.3;
    d.company.fuelCostPerM2 = 1.5;
    d.company.taxId = QStringLiteral("5260250274");
    d.company.address = QStringLiteral("ul. Polna 1, Łódź");
    d.company.phone = QStringLiteral("+48 600 000 000");
    d.company.email = QStringLiteral("biuro@lakiernia.pl");
    d.company.vatRate = 8.0;
    d.company.currency = QStringLiteral("EUR");
    d.company.areaUnit = QStringLiteral("dm²");
    d.company.weightUnit = QStringLiteral("g");
    d.company.fuelUnit = QStringLiteral("l");
    d.company.logoPath = QStringLiteral("c-1/logo.png");
    d.member = {core::MemberRole::Manager,
                QStringLiteral("Ania"),
                true,
                true,
                false,
                true,
                false,
                true,
                true};
    d.notificationsEnabled = false;
    d.sentNotificationKeys = {QStringLiteral("overdue:b,a"), QStringLiteral("low:p1")};
    d.pendingOperations = {json::object{{"id", "op-1"}, {"type", "upsert"}}};
    d.rejectedOperations = {json::object{{"id", "op-0"}, {"message", "Odrzucono"}}};
    const QDateTime at(QDate(2026, 1, 10), QTime(8, 30));
    d.customers = {customer("k1"), customer("k2")};
    core::Order order;
    order.id = QStringLiteral("o1");
    order.number = QStringLiteral("ZL/2026/0001");
    order.receivedAt = at;
    d.orders = {order};
    core::Powder powder;
    powder.id = QStringLiteral("p1");
    powder.ralColor = QStringLiteral("RAL 9005");
    d.powders = {powder};
    core::PaintSupplier paintSupplier;
    paintSupplier.id = QStringLiteral("s1");
    d.paintSuppliers = {paintSupplier};
    core::WorkshopSupplier workshopSupplier;
    workshopSupplier.id = QStringLiteral("w1");
    d.workshopSuppliers = {workshopSupplier};
    core::PowderPurchaseOrder purchase;
    purchase.id = QStringLiteral("z1");
    purchase.createdAt = at;
    d.powderPurchaseOrders = {purchase};
    core::Applicator applicator;
    applicator.id = QStringLiteral("a1");
    d.applicators = {applicator};
    core::CoatingRecord coating;
    coating.orderId = QStringLiteral("o1");
    coating.createdAt = at;
    d.coatingRecords = {coating};
    d.productionWorkspace.company = QStringLiteral("c1");
    d.productionWorkspace.records.put(core::newWorkspaceRecord(
        QStringLiteral("w1"), QStringLiteral("batch"), json::object{{"code", "P-1"}},
        core::WorkspaceRevision{3}, core::WorkspaceGeneration{4}));
    d.productionWorkspace.pending = {QStringLiteral("w1")};
    return d;
}

}  // namespace korvina::test
