#pragma once

#include "app/base/json.h"

#include <QString>

namespace korvina::core {

// One painted element line of an order.
struct OrderItem {
    QString id{};  // "" until the item is first written to the backend
    QString name{};
    int quantity = 0;
    double areaM2 = 0.0;  // m² of the whole line
    QString ralColor{};
    QString shape = QStringLiteral("manual");  // an area-calculator shape key or "manual"
    QString finish{};
    QString material{};

    friend bool operator==(const OrderItem&, const OrderItem&) = default;
};

// Local JSON: id, name, quantity, areaM2, ralColor, shape, finish, material.
[[nodiscard]] json::object orderItemToJson(const OrderItem& item);
// Requires `name` and `quantity` (a real is truncated); throws JsonError.
[[nodiscard]] OrderItem orderItemFromJson(const json::object& o);

// An `order_items` row; requires `id`, `name`, `quantity` and `area_m2`; throws JsonError.
[[nodiscard]] OrderItem orderItemFromBackendRow(const json::object& row);
// The `order_items` row: id, company_id, order_id, name, quantity, area_m2, ral_color, shape,
// finish, material.
[[nodiscard]] json::object orderItemToRow(const OrderItem& item, const QString& companyId,
                                          const QString& orderId);

// The item itself when it has an id; otherwise a copy with a new random id.
[[nodiscard]] OrderItem withItemId(const OrderItem& item);

}  // namespace korvina::core
