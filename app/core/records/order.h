#pragma once

#include "app/base/json.h"
#include "app/core/records/order_item.h"
#include "app/core/records/order_status.h"
#include "app/core/records/payment_status.h"
#include "app/core/records/record_list.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace korvina::core {

// A customer's (or the shop's own) painting order. Amounts are złoty rounded to grosze; the
// order's gross is net × 1.23 when `addVat` holds. Date-times are local time; `paymentDueAt` is
// a calendar day. Billing modes are "m2", "item" or "hour".
struct Order {
    QString id{};
    QString number{};      // "ZL/2025/0042"
    QString customerId{};  // "" for an internal order
    QString itemName{};    // summary of the items: "Brama i 2 więcej"
    int quantity = 0;
    double areaM2 = 0.0;
    QString ralColor{};  // distinct item colours joined with ", "
    QDateTime receivedAt{};
    OrderStatus status = OrderStatus::accepted;
    bool isInternal = false;
    QString acceptedByName{};
    QString notes{};
    QList<OrderItem> items{};
    std::optional<QDateTime> dueAt{};
    std::optional<QDateTime> collectedAt{};
    double revenueGross = 0.0;
    double paintingPricePerM2 = 0.0;
    QString paintingBillingMode = QStringLiteral("m2");
    double paintingPricePerItem = 0.0;
    bool addVat = false;
    double fuelUsed = 0.0;
    QString fuelUnit = QStringLiteral("m³");
    double powderCost = 0.0;
    double energyCost = 0.0;
    double laborCost = 0.0;
    double otherCost = 0.0;
    double amountPaid = 0.0;
    PaymentStatus paymentStatus = PaymentStatus::Unpaid;
    std::optional<QDate> paymentDueAt{};
    bool requiresSandblasting = false;
    double sandblastingPricePerM2 = 0.0;
    QString sandblastingBillingMode = QStringLiteral("m2");
    double sandblastingHourlyRate = 0.0;
    double sandblastingHours = 0.0;
    bool requiresSurfacePreparation = false;
    QString surfacePreparationBillingMode = QStringLiteral("m2");
    double surfacePreparationPricePerM2 = 0.0;
    double surfacePreparationHourlyRate = 0.0;
    double surfacePreparationHours = 0.0;
    bool requiresPrimer = false;
    double primerPricePerM2 = 0.0;
    QString primerBillingMode = QStringLiteral("m2");
    double primerPricePerItem = 0.0;
    std::optional<QString> primerPowderId{};
    double primerPowderKg = 0.0;
    std::optional<QString> reservedPowderId{};  // the top-coat powder
    double reservedPowderKg = 0.0;

    friend bool operator==(const Order&, const Order&) = default;
};

// Local JSON with the 47 keys in field order; date-times as UTC ISO-8601 ("…Z"), absent ones as
// null; `paymentDueAt` as "yyyy-MM-dd"; `status` as its bare name.
[[nodiscard]] json::object orderToJson(const Order& order);
// Requires id, number, customerId, itemName, quantity, areaM2, ralColor, receivedAt and status;
// the rest take the defaults above. Throws JsonError.
[[nodiscard]] Order orderFromJson(const json::object& o);

// An `orders` row with its `order_items` rows embedded. Requires `id`, `order_number`,
// `received_at` and `status`; the item summary fields are derived from the items. Throws
// JsonError.
[[nodiscard]] Order orderFromBackendRow(const json::object& row);

// The `orders` row as saved through `save_company_record` (44 columns). `customer_id` is null
// for an internal order or one without a customer; date-times are UTC ISO-8601; `payment_due_at`
// is "yyyy-MM-dd" or null.
[[nodiscard]] json::object orderToRow(const Order& order, const QString& companyId);

// The summary of a list of items: "Elementy" without items, the name of a single item, or
// "<first> i <n − 1> więcej".
[[nodiscard]] QString orderItemsSummaryName(const QList<OrderItem>& items);
// The items' non-empty colours, first appearance first, without repeats, joined with ", ".
[[nodiscard]] QString orderItemsColours(const QList<OrderItem>& items);

}  // namespace korvina::core
