#include "app/orders/order_card_model.h"

#include "app/core/permissions.h"
#include "app/core/typed_numbers.h"
#include "app/orders/order_dates.h"
#include "app/orders/order_labels.h"
#include "app/orders/order_stage.h"
#include "app/orders/paint_check.h"
#include "app/orders/pricing.h"

#include <algorithm>

namespace korvina::orders {

namespace {

QString money(double value) {
    return core::formatDecimal(value, 2);
}

QString day(const QDateTime& t) {
    return t.toLocalTime().toString(QStringLiteral("dd.MM.yyyy"));
}

}  // namespace

bool orderCardCompact(double width) {
    return width < kOrderCardWideMinWidth;
}

QColor orderStageColour(core::OrderStatus stage) {
    switch (stage) {
        case core::OrderStatus::accepted:
            return {0, 184, 237};
        case core::OrderStatus::painted:
            return {240, 0, 131};
        case core::OrderStatus::collected:
            return {255, 189, 0};
    }
    return {0, 184, 237};
}

double orderNetTotal(const core::Order& order) {
    return orderPaintingAmount(order) + orderPrimerAmount(order) +
           orderSurfacePreparationAmount(order) + orderSandblastingAmount(order);
}

double orderAmountDue(const core::Order& order) {
    return std::max(0.0, order.revenueGross - order.amountPaid);
}

const core::Customer* findCustomer(const core::AppData& data, const QString& id) {
    if (id.isEmpty()) return nullptr;
    for (const core::Customer& c : data.customers) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

bool orderClientHasPhone(const core::AppData& data, const core::Order& order) {
    if (order.isInternal) return false;
    const core::Customer* c = findCustomer(data, order.customerId);
    return c && !c->phone.trimmed().isEmpty();
}

bool mayChangeOrder(const core::MemberPermissions& member, const core::Order& order) {
    if (!core::canEditOrdersOrOwner(member)) return false;
    return !order.isInternal || core::canManageInternalProductionOrOwner(member);
}

OrderCardContent orderCardContent(const core::AppData& data, const core::Order& order,
                                  const QDate& today) {
    OrderCardContent c;
    c.title = order.number + QStringLiteral(" • ") + order.itemName;
    QString who = QStringLiteral("Produkcja własna");
    if (!order.isInternal) {
        const core::Customer* customer = findCustomer(data, order.customerId);
        who = customer ? customer->name : QStringLiteral("Nieznany klient");
    }
    c.subtitle = who + QStringLiteral(" • ") + QString::number(order.quantity) +
                 QStringLiteral(" szt. • ") + money(order.areaM2) + QStringLiteral(" m²");
    c.colour = order.ralColor;
    if (!order.items.isEmpty()) c.finish = order.items.first().finish;
    if (order.status == core::OrderStatus::accepted && !hasCoatingRecord(data, order.id)) {
        for (const PaintShortage& s :
             checkOrderPaintStock(data.powders, order.reservedPowderId, order.primerPowderId,
                                  order.requiresPrimer, order.areaM2, data.company.powderKgPerM2))
            c.paintWarnings.append(paintShortageText(s));
    }
    if (order.requiresSurfacePreparation)
        c.serviceLines.append(QStringLiteral("Przygotowanie / szlifowanie • ") +
                              orderSurfacePreparationPriceLine(order));
    if (order.requiresSandblasting)
        c.serviceLines.append(QStringLiteral("Piaskowanie • ") + orderSandblastingPriceLine(order));
    if (order.requiresPrimer)
        c.serviceLines.append(QStringLiteral("Podkład • ") + orderPrimerPriceLine(order));
    const bool showMoney =
        !order.isInternal && core::canViewPricesOrOwner(data.member) && order.revenueGross > 0.0;
    if (showMoney) {
        c.priceLine = savedOrderPriceText(orderNetTotal(order), order.revenueGross, order.addVat);
        c.paid = order.paymentStatus == core::PaymentStatus::Paid;
        c.paymentBadge = c.paid ? QStringLiteral("✓ ZAPŁACONO")
                                : QStringLiteral("DO ZAPŁATY: ") +
                                      core::formatDecimal(orderAmountDue(order), 2) +
                                      QStringLiteral(" zł");
    }
    const QString accepted = order.acceptedByName.trimmed();
    c.acceptanceLine = accepted.isEmpty() ? QStringLiteral("Przyjęto ") + day(order.receivedAt)
                                          : QStringLiteral("Przyjął: ") + order.acceptedByName +
                                                QStringLiteral(" • ") + day(order.receivedAt);
    if (order.dueAt) {
        c.overdue = isOrderOverdue(order, today);
        c.dueLine = (c.overdue ? QStringLiteral("OPÓŹNIONE • ") : QString()) +
                    dueDateLabel(*order.dueAt, today) + QStringLiteral(" • ") + day(*order.dueAt);
    }
    c.stageLabel = core::orderStatusLabel(order.status);
    return c;
}

OrderCardActions orderCardActions(const core::AppData& data, const core::Order& order,
                                  bool showActions, bool compact) {
    OrderCardActions a;
    const bool canEdit = showActions && core::canEditOrdersOrOwner(data.member);
    const bool canSeeMoney = core::canViewPricesOrOwner(data.member);
    a.stageBadge = !canEdit;
    a.stageChoice = canEdit;
    a.edit = canEdit && !order.isInternal;
    a.qrCode = data.company.companyId.has_value() && !data.company.companyId->isEmpty();
    a.addElement = !compact && canEdit;
    a.settlement = !compact && canEdit && canSeeMoney;
    a.addPhoto = canEdit;
    a.gallery = !compact && canEdit;
    a.smsButton = !compact && showActions;
    a.smsEnabled = orderClientHasPhone(data, order);
    a.smsLabel = a.smsEnabled ? QString::fromUtf8(kSmsLabel) : QString::fromUtf8(kNoPhoneLabel);
    a.payment = !compact && canEdit && canSeeMoney;
    a.quality = !compact && showActions && mayChangeOrder(data.member, order);
    a.more = showActions;
    return a;
}

QString orderCardActionName(OrderCardAction action) {
    switch (action) {
        case OrderCardAction::edit:
            return QStringLiteral("edit");
        case OrderCardAction::qr:
            return QStringLiteral("qr");
        case OrderCardAction::element:
            return QStringLiteral("element");
        case OrderCardAction::settlement:
            return QStringLiteral("settlement");
        case OrderCardAction::photo:
            return QStringLiteral("photo");
        case OrderCardAction::gallery:
            return QStringLiteral("gallery");
        case OrderCardAction::sms:
            return QStringLiteral("sms");
        case OrderCardAction::payment:
            return QStringLiteral("payment");
        case OrderCardAction::quality:
            return QStringLiteral("quality");
        case OrderCardAction::remove:
            return QStringLiteral("delete");
        case OrderCardAction::acceptance:
            return QStringLiteral("acceptance");
        case OrderCardAction::release:
            return QStringLiteral("release");
        case OrderCardAction::cover:
            return QStringLiteral("cover");
    }
    return QString();
}

QList<OrderMenuEntry> orderMenuEntries(const core::AppData& data, const core::Order& order,
                                       bool compact) {
    QList<OrderMenuEntry> entries;
    const bool canEdit = core::canEditOrdersOrOwner(data.member);
    const bool canSeeMoney = core::canViewPricesOrOwner(data.member);
    const bool mayChange = mayChangeOrder(data.member, order);
    if (compact) {
        if (canEdit) {
            entries.append({OrderCardAction::element, QStringLiteral("Dodaj element")});
            entries.append({OrderCardAction::gallery, QStringLiteral("Galeria zdjęć")});
        }
        if (canEdit && canSeeMoney) {
            entries.append({OrderCardAction::settlement, QStringLiteral("Rozliczenie i paliwo")});
            entries.append({OrderCardAction::payment, QStringLiteral("Płatność")});
        }
        entries.append(
            {OrderCardAction::sms, QString::fromUtf8(kSmsLabel), orderClientHasPhone(data, order)});
        if (mayChange)
            entries.append({OrderCardAction::quality, QStringLiteral("Poprawka lub wada")});
        entries.append(OrderMenuEntry{});
    }
    entries.append({OrderCardAction::acceptance, QStringLiteral("Protokół przyjęcia PDF")});
    entries.append({OrderCardAction::release, QStringLiteral("Protokół wydania PDF")});
    if (mayChange) entries.append({OrderCardAction::remove, QStringLiteral("Usuń zlecenie")});
    return entries;
}

}  // namespace korvina::orders
