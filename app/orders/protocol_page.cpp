#include "app/orders/protocol_page.h"

#include "app/core/typed_numbers.h"

namespace korvina::orders {

namespace {

ProtocolBlock text(const QString& t, double pointSize = 0, bool bold = false) {
    ProtocolBlock b;
    b.text = t;
    b.pointSize = pointSize;
    b.bold = bold;
    return b;
}

ProtocolBlock gap(double height) {
    ProtocolBlock b;
    b.kind = ProtocolBlock::Kind::gap;
    b.height = height;
    return b;
}

QStringList elementRow(const QString& name, int quantity, double areaM2, const QString& colour) {
    return {name, QString::number(quantity) + QStringLiteral(" szt."),
            core::formatDecimal(areaM2, 2) + QStringLiteral(" m²"), colour};
}

}  // namespace

QString protocolTitle(ProtocolKind kind) {
    return kind == ProtocolKind::acceptance ? QStringLiteral("Protokół przyjęcia")
                                            : QStringLiteral("Protokół wydania");
}

QString protocolShopName(const QString& companyName) {
    return companyName.isEmpty() ? QStringLiteral("Lakiernia") : companyName;
}

QList<ProtocolBlock> buildOrderProtocolPage(const QString& shopName, const QString& title,
                                            const core::Customer& customer,
                                            const core::Order& order, const QDate& today) {
    QList<ProtocolBlock> page;
    page << text(shopName, 13) << gap(18) << text(title, 24, true)
         << text(order.number + QStringLiteral(" • ") +
                 today.toString(QStringLiteral("dd.MM.yyyy")));
    ProtocolBlock rule;
    rule.kind = ProtocolBlock::Kind::rule;
    page << rule << text(QStringLiteral("Klient: ") + customer.name);
    if (!customer.taxId.isEmpty()) page << text(QStringLiteral("NIP: ") + customer.taxId);
    if (!customer.address.isEmpty()) page << text(QStringLiteral("Adres: ") + customer.address);
    page << gap(14);

    ProtocolBlock table;
    table.kind = ProtocolBlock::Kind::table;
    table.rows << QStringList{QStringLiteral("Element"), QStringLiteral("Ilość"),
                              QStringLiteral("Powierzchnia"), QStringLiteral("Kolor")};
    if (order.items.isEmpty()) {
        table.rows << elementRow(order.itemName, order.quantity, order.areaM2, order.ralColor);
    }
    for (const core::OrderItem& item : order.items) {
        table.rows << elementRow(item.name, item.quantity, item.areaM2, item.ralColor);
    }
    page << table << gap(16);
    page << text(QStringLiteral("Uwagi: ") +
                 (order.notes.isEmpty() ? QStringLiteral("brak") : order.notes));
    page << gap(50);
    ProtocolBlock signatures;
    signatures.kind = ProtocolBlock::Kind::signatures;
    const QString line(20, QLatin1Char('_'));
    signatures.left = QStringLiteral("Podpis lakierni: ") + line;
    signatures.right = QStringLiteral("Podpis klienta: ") + line;
    page << signatures;
    return page;
}

}  // namespace korvina::orders
