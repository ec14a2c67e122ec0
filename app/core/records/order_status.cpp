#include "app/core/records/order_status.h"

namespace korvina::core {

QString orderStatusName(OrderStatus status) {
    switch (status) {
        case OrderStatus::painted:
            return QStringLiteral("painted");
        case OrderStatus::collected:
            return QStringLiteral("collected");
        case OrderStatus::accepted:
            break;
    }
    return QStringLiteral("accepted");
}

QString orderStatusLabel(OrderStatus status) {
    switch (status) {
        case OrderStatus::painted:
            return QStringLiteral("Pomalowane");
        case OrderStatus::collected:
            return QStringLiteral("Odebrane");
        case OrderStatus::accepted:
            break;
    }
    return QStringLiteral("Przyjęte");
}

OrderStatus orderStatusFromText(const QString& input) {
    // The qualified form ("OrderStatus.painted") is never written, but a value kept that way
    // must not fall back to "accepted" and lose its stage.
    static const QString qualified = QStringLiteral("OrderStatus.");
    const QString text = input.startsWith(qualified) ? input.mid(qualified.size()) : input;
    // Older stage names of the production line all mean "painted".
    if (text == QLatin1String("painted") || text == QLatin1String("coating") ||
        text == QLatin1String("quality") || text == QLatin1String("ready"))
        return OrderStatus::painted;
    if (text == QLatin1String("collected")) return OrderStatus::collected;
    return OrderStatus::accepted;
}

}  // namespace korvina::core
