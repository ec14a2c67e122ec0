#include "app/core/records/order.h"

#include "app/core/records/record_fields.h"

namespace korvina::core {

namespace {

const QString kAreaMode = QStringLiteral("m2");

json::value optionalTextValue(const std::optional<QString>& text) {
    if (!text) return nullptr;
    return base::toJsonString(*text);
}

json::value optionalTimeValue(const std::optional<QDateTime>& t) {
    if (!t) return nullptr;
    return base::toJsonString(base::formatIsoDateTime(*t));
}

json::array itemsToJson(const QList<OrderItem>& items) {
    json::array list;
    list.reserve(static_cast<std::size_t>(items.size()));
    for (const auto& item : items) list.emplace_back(orderItemToJson(item));
    return list;
}

// Fields 10 to 47 are read the same way from both forms; only the key names differ.
struct Keys {
    const char* isInternal;
    const char* acceptedByName;
    const char* notes;
    const char* dueAt;
    const char* collectedAt;
    const char* revenueGross;
    const char* paintingPricePerM2;
    const char* paintingBillingMode;
    const char* paintingPricePerItem;
    const char* addVat;
    const char* fuelUsed;
    const char* fuelUnit;
    const char* powderCost;
    const char* energyCost;
    const char* laborCost;
    const char* otherCost;
    const char* amountPaid;
    const char* paymentStatus;
    const char* paymentDueAt;
    const char* requiresSandblasting;
    const char* sandblastingPricePerM2;
    const char* sandblastingBillingMode;
    const char* sandblastingHourlyRate;
    const char* sandblastingHours;
    const char* requiresSurfacePreparation;
    const char* surfacePreparationBillingMode;
    const char* surfacePreparationPricePerM2;
    const char* surfacePreparationHourlyRate;
    const char* surfacePreparationHours;
    const char* requiresPrimer;
    const char* primerPricePerM2;
    const char* primerBillingMode;
    const char* primerPricePerItem;
    const char* primerPowderId;
    const char* primerPowderKg;
    const char* reservedPowderId;
    const char* reservedPowderKg;
};

constexpr Keys kJsonKeys{
    "isInternal",
    "acceptedByName",
    "notes",
    "dueAt",
    "collectedAt",
    "revenueGross",
    "paintingPricePerM2",
    "paintingBillingMode",
    "paintingPricePerItem",
    "addVat",
    "fuelUsed",
    "fuelUnit",
    "powderCost",
    "energyCost",
    "laborCost",
    "otherCost",
    "amountPaid",
    "paymentStatus",
    "paymentDueAt",
    "requiresSandblasting",
    "sandblastingPricePerM2",
    "sandblastingBillingMode",
    "sandblastingHourlyRate",
    "sandblastingHours",
    "requiresSurfacePreparation",
    "surfacePreparationBillingMode",
    "surfacePreparationPricePerM2",
    "surfacePreparationHourlyRate",
    "surfacePreparationHours",
    "requiresPrimer",
    "primerPricePerM2",
    "primerBillingMode",
    "primerPricePerItem",
    "primerPowderId",
    "primerPowderKg",
    "reservedPowderId",
    "reservedPowderKg",
};

constexpr Keys kRowKeys{
    "is_internal",
    "accepted_by_name",
    "internal_notes",
    "due_at",
    "collected_at",
    "revenue_gross",
    "painting_price_per_m2",
    "painting_billing_mode",
    "painting_price_per_item",
    "add_vat",
    "fuel_used",
    "fuel_unit",
    "powder_cost",
    "energy_cost",
    "labor_cost",
    "other_cost",
    "amount_paid",
    "payment_status",
    "payment_due_at",
    "requires_sandblasting",
    "sandblasting_price_per_m2",
    "sandblasting_billing_mode",
    "sandblasting_hourly_rate",
    "sandblasting_hours",
    "requires_surface_preparation",
    "surface_preparation_billing_mode",
    "surface_preparation_price_per_m2",
    "surface_preparation_hourly_rate",
    "surface_preparation_hours",
    "requires_primer",
    "primer_price_per_m2",
    "primer_billing_mode",
    "primer_price_per_item",
    "primer_powder_id",
    "primer_powder_kg",
    "reserved_powder_id",
    "reserved_powder_kg",
};

void readCommonFields(Order& order, const json::object& o, const Keys& k) {
    order.isInternal = readFlag(o, k.isInternal, false);
    order.acceptedByName = readText(o, k.acceptedByName, {});
    order.notes = readText(o, k.notes, {});
    order.dueAt = readOptionalLocalDateTime(o, k.dueAt);
    order.collectedAt = readOptionalLocalDateTime(o, k.collectedAt);
    order.revenueGross = readMoney(o, k.revenueGross, 0.0);
    order.paintingPricePerM2 = readMoney(o, k.paintingPricePerM2, 0.0);
    order.paintingBillingMode = readText(o, k.paintingBillingMode, kAreaMode);
    order.paintingPricePerItem = readMoney(o, k.paintingPricePerItem, 0.0);
    order.addVat = readFlag(o, k.addVat, false);
    order.fuelUsed = readReal(o, k.fuelUsed, 0.0);
    order.fuelUnit = readText(o, k.fuelUnit, QStringLiteral("m³"));
    order.powderCost = readMoney(o, k.powderCost, 0.0);
    order.energyCost = readMoney(o, k.energyCost, 0.0);
    order.laborCost = readMoney(o, k.laborCost, 0.0);
    order.otherCost = readMoney(o, k.otherCost, 0.0);
    order.amountPaid = readMoney(o, k.amountPaid, 0.0);
    order.paymentStatus = readText(o, k.paymentStatus, QStringLiteral("unpaid"));
    order.paymentDueAt = readOptionalDate(o, k.paymentDueAt);
    order.requiresSandblasting = readFlag(o, k.requiresSandblasting, false);
    order.sandblastingPricePerM2 = readMoney(o, k.sandblastingPricePerM2, 0.0);
    order.sandblastingBillingMode = readText(o, k.sandblastingBillingMode, kAreaMode);
    order.sandblastingHourlyRate = readMoney(o, k.sandblastingHourlyRate, 0.0);
    order.sandblastingHours = readReal(o, k.sandblastingHours, 0.0);
    order.requiresSurfacePreparation = readFlag(o, k.requiresSurfacePreparation, false);
    order.surfacePreparationBillingMode = readText(o, k.surfacePreparationBillingMode, kAreaMode);
    order.surfacePreparationPricePerM2 = readMoney(o, k.surfacePreparationPricePerM2, 0.0);
    order.surfacePreparationHourlyRate = readMoney(o, k.surfacePreparationHourlyRate, 0.0);
    order.surfacePreparationHours = readReal(o, k.surfacePreparationHours, 0.0);
    order.requiresPrimer = readFlag(o, k.requiresPrimer, false);
    order.primerPricePerM2 = readMoney(o, k.primerPricePerM2, 0.0);
    order.primerBillingMode = readText(o, k.primerBillingMode, kAreaMode);
    order.primerPricePerItem = readMoney(o, k.primerPricePerItem, 0.0);
    order.primerPowderId = readOptionalText(o, k.primerPowderId);
    order.primerPowderKg = readReal(o, k.primerPowderKg, 0.0);
    order.reservedPowderId = readOptionalText(o, k.reservedPowderId);
    order.reservedPowderKg = readReal(o, k.reservedPowderKg, 0.0);
}

}  // namespace

json::object orderToJson(const Order& order) {
    base::JsonWriter w(47);
    w.put("id", order.id)
        .put("number", order.number)
        .put("customerId", order.customerId)
        .put("itemName", order.itemName)
        .put("quantity", order.quantity)
        .put("areaM2", order.areaM2)
        .put("ralColor", order.ralColor)
        .put("receivedAt", order.receivedAt)
        .put("status", orderStatusName(order.status))
        .put("isInternal", order.isInternal)
        .put("acceptedByName", order.acceptedByName)
        .put("notes", order.notes)
        .put("items", json::value(itemsToJson(order.items)))
        .put("dueAt", optionalTimeValue(order.dueAt))
        .put("collectedAt", optionalTimeValue(order.collectedAt))
        .put("revenueGross", roundToGrosze(order.revenueGross))
        .put("paintingPricePerM2", roundToGrosze(order.paintingPricePerM2))
        .put("paintingBillingMode", order.paintingBillingMode)
        .put("paintingPricePerItem", roundToGrosze(order.paintingPricePerItem))
        .put("addVat", order.addVat)
        .put("fuelUsed", order.fuelUsed)
        .put("fuelUnit", order.fuelUnit)
        .put("powderCost", roundToGrosze(order.powderCost))
        .put("energyCost", roundToGrosze(order.energyCost))
        .put("laborCost", roundToGrosze(order.laborCost))
        .put("otherCost", roundToGrosze(order.otherCost))
        .put("amountPaid", roundToGrosze(order.amountPaid))
        .put("paymentStatus", order.paymentStatus)
        .put("paymentDueAt", dateValue(order.paymentDueAt))
        .put("requiresSandblasting", order.requiresSandblasting)
        .put("sandblastingPricePerM2", roundToGrosze(order.sandblastingPricePerM2))
        .put("sandblastingBillingMode", order.sandblastingBillingMode)
        .put("sandblastingHourlyRate", roundToGrosze(order.sandblastingHourlyRate))
        .put("sandblastingHours", order.sandblastingHours)
        .put("requiresSurfacePreparation", order.requiresSurfacePreparation)
        .put("surfacePreparationBillingMode", order.surfacePreparationBillingMode)
        .put("surfacePreparationPricePerM2", roundToGrosze(order.surfacePreparationPricePerM2))
        .put("surfacePreparationHourlyRate", roundToGrosze(order.surfacePreparationHourlyRate))
        .put("surfacePreparationHours", order.surfacePreparationHours)
        .put("requiresPrimer", order.requiresPrimer)
        .put("primerPricePerM2", roundToGrosze(order.primerPricePerM2))
        .put("primerBillingMode", order.primerBillingMode)
        .put("primerPricePerItem", roundToGrosze(order.primerPricePerItem))
        .put("primerPowderId", optionalTextValue(order.primerPowderId))
        .put("primerPowderKg", order.primerPowderKg)
        .put("reservedPowderId", optionalTextValue(order.reservedPowderId))
        .put("reservedPowderKg", order.reservedPowderKg);
    return w.take();
}

Order orderFromJson(const json::object& o) {
    Order order;
    order.id = readText(o, "id");
    order.number = readText(o, "number");
    order.customerId = readText(o, "customerId");
    order.itemName = readText(o, "itemName");
    order.quantity = readInteger(o, "quantity");
    order.areaM2 = readReal(o, "areaM2");
    order.ralColor = readText(o, "ralColor");
    order.receivedAt = readLocalDateTime(o, "receivedAt");
    order.status = orderStatusFromText(readText(o, "status"));
    if (const auto* items = base::optionalArray(o, "items")) {
        for (const auto& item : *items)
            order.items.append(orderItemFromJson(base::asObject(item, "item")));
    }
    readCommonFields(order, o, kJsonKeys);
    return order;
}

Order orderFromBackendRow(const json::object& row) {
    Order order;
    order.id = readText(row, "id");
    order.number = readText(row, "order_number");
    order.customerId = readText(row, "customer_id", {});
    order.receivedAt = readLocalDateTime(row, "received_at");
    order.status = orderStatusFromText(readText(row, "status"));
    if (const auto* items = base::optionalArray(row, "order_items")) {
        for (const auto& item : *items)
            order.items.append(orderItemFromBackendRow(base::asObject(item, "order_items row")));
    }
    order.itemName = orderItemsSummaryName(order.items);
    for (const auto& item : order.items) {
        order.quantity += item.quantity;
        order.areaM2 += item.areaM2;
    }
    order.ralColor = orderItemsColours(order.items);
    readCommonFields(order, row, kRowKeys);
    return order;
}

json::object orderToRow(const Order& order, const QString& companyId) {
    const bool noCustomer = order.isInternal || order.customerId.isEmpty();
    base::JsonWriter w;
    w.put("id", order.id)
        .put("company_id", companyId)
        .put("customer_id", noCustomer ? json::value(nullptr) : base::toJsonString(order.customerId))
        .put("is_internal", order.isInternal)
        .put("order_number", order.number)
        .put("status", orderStatusName(order.status))
        .put("accepted_by_name", order.acceptedByName)
        .put("received_at", order.receivedAt)
        .put("due_at", optionalTimeValue(order.dueAt))
        .put("collected_at", optionalTimeValue(order.collectedAt))
        .put("internal_notes", order.notes)
        .put("requires_sandblasting", order.requiresSandblasting)
        .put("sandblasting_price_per_m2", roundToGrosze(order.sandblastingPricePerM2))
        .put("sandblasting_billing_mode", order.sandblastingBillingMode)
        .put("sandblasting_hourly_rate", roundToGrosze(order.sandblastingHourlyRate))
        .put("sandblasting_hours", order.sandblastingHours)
        .put("requires_surface_preparation", order.requiresSurfacePreparation)
        .put("surface_preparation_billing_mode", order.surfacePreparationBillingMode)
        .put("surface_preparation_price_per_m2", roundToGrosze(order.surfacePreparationPricePerM2))
        .put("surface_preparation_hourly_rate", roundToGrosze(order.surfacePreparationHourlyRate))
        .put("surface_preparation_hours", order.surfacePreparationHours)
        .put("painting_price_per_m2", roundToGrosze(order.paintingPricePerM2))
        .put("painting_billing_mode", order.paintingBillingMode)
        .put("painting_price_per_item", roundToGrosze(order.paintingPricePerItem))
        .put("add_vat", order.addVat)
        .put("requires_primer", order.requiresPrimer)
        .put("primer_price_per_m2", roundToGrosze(order.primerPricePerM2))
        .put("primer_billing_mode", order.primerBillingMode)
        .put("primer_price_per_item", roundToGrosze(order.primerPricePerItem))
        .put("primer_powder_id", optionalTextValue(order.primerPowderId))
        .put("primer_powder_kg", order.primerPowderKg)
        .put("reserved_powder_id", optionalTextValue(order.reservedPowderId))
        .put("reserved_powder_kg", order.reservedPowderKg)
        .put("revenue_gross", roundToGrosze(order.revenueGross))
        .put("fuel_used", order.fuelUsed)
        .put("fuel_unit", order.fuelUnit)
        .put("powder_cost", roundToGrosze(order.powderCost))
        .put("energy_cost", roundToGrosze(order.energyCost))
        .put("labor_cost", roundToGrosze(order.laborCost))
        .put("other_cost", roundToGrosze(order.otherCost))
        .put("amount_paid", roundToGrosze(order.amountPaid))
        .put("payment_status", order.paymentStatus)
        .put("payment_due_at", dateValue(order.paymentDueAt));
    return w.take();
}

QString orderItemsSummaryName(const QList<OrderItem>& items) {
    if (items.isEmpty()) return QStringLiteral("Elementy");
    if (items.size() == 1) return items.front().name;
    // Concatenated, not arg(): a name may itself contain "%1".
    return items.front().name + QStringLiteral(" i ") + QString::number(items.size() - 1) +
           QStringLiteral(" więcej");
}

QString orderItemsColours(const QList<OrderItem>& items) {
    QStringList colours;
    for (const auto& item : items) {
        if (!item.ralColor.isEmpty() && !colours.contains(item.ralColor))
            colours.append(item.ralColor);
    }
    return colours.join(QStringLiteral(", "));
}

}  // namespace korvina::core
