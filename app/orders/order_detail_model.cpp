#include "app/orders/order_detail_model.h"

#include "app/core/typed_numbers.h"
#include "app/orders/order_card_model.h"
#include "app/orders/pricing.h"

namespace korvina::orders {

namespace {

QString text(const json::object& o, std::string_view key) {
    const auto* v = o.if_contains(key);
    return v && v->is_string() ? base::toQString(v->as_string()) : QString();
}

}  // namespace

OrderHistoryRow orderHistoryRow(const json::object& entry) {
    OrderHistoryRow row;
    const QString type = text(entry, "event_type");
    if (type == QLatin1String("accepted"))
        row.icon = OrderHistoryRow::Icon::accepted;
    else if (type == QLatin1String("status_changed"))
        row.icon = OrderHistoryRow::Icon::status;
    else if (type == QLatin1String("payment_changed"))
        row.icon = OrderHistoryRow::Icon::payment;
    const QString summary = text(entry, "summary");
    row.title = summary.isEmpty() ? QStringLiteral("Zmieniono zlecenie") : summary;
    const QString actor = text(entry, "actor_name");
    const std::optional<QDateTime> at = base::parseIsoDateTime(text(entry, "created_at"));
    row.subtitle = (actor.isEmpty() ? QStringLiteral("System Korvina") : actor) +
                   QStringLiteral(" • ") +
                   (at ? at->toLocalTime().toString(QStringLiteral("dd.MM.yyyy, HH:mm"))
                       : QStringLiteral("brak daty"));
    return row;
}

OrderDetailHeader orderDetailHeader(const core::AppData& data, const core::Order& order,
                                    const QDate& today) {
    OrderDetailHeader h;
    if (order.isInternal) {
        h.client = QStringLiteral("Produkcja własna • bez rozliczenia");
    } else {
        const core::Customer* c = findCustomer(data, order.customerId);
        h.client = c ? c->name : QStringLiteral("Nieznany klient");
    }
    const OrderCardContent card = orderCardContent(data, order, today);
    h.stage = card.stageLabel;
    h.paintWarnings = card.paintWarnings;
    if (!order.acceptedByName.trimmed().isEmpty())
        h.acceptedBy = QStringLiteral("Przyjął: ") + order.acceptedByName;
    const auto service = [&](bool on, const char* name, const QString& line, double amount) {
        if (on)
            h.serviceLines.append(QString::fromUtf8(name) + line + QStringLiteral(" • ") +
                                  core::formatDecimal(amount, 2) + QStringLiteral(" zł"));
    };
    service(order.requiresSurfacePreparation, "Przygotowanie / szlifowanie • ",
            orderSurfacePreparationPriceLine(order), orderSurfacePreparationAmount(order));
    service(order.requiresSandblasting, "Piaskowanie • ", orderSandblastingPriceLine(order),
            orderSandblastingAmount(order));
    service(order.requiresPrimer, "Podkład • ", orderPrimerPriceLine(order),
            orderPrimerAmount(order));
    return h;
}

QString orderElementLine(const core::OrderItem& item) {
    return QString::number(item.quantity) + QStringLiteral(" szt. • ") +
           core::formatDecimal(item.areaM2, 2) + QStringLiteral(" m² • ") + item.ralColor;
}

}  // namespace korvina::orders
