#include "app/core/records/order.h"

#include "app/base/field_count.h"
#include "app/base/json_stream.h"
#include "app/core/records/record_fields.h"
#include "app/core/records/record_streams.h"
#include "app/core/records/record_text_fields.h"

#include <iterator>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace korvina::core {

namespace {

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

// Whether a reader fails without a field.
enum class Need {
    optional,         // missing or null takes the value a new Order has
    required,         // in both forms
    requiredLocally,  // in the local JSON; the row may leave it out
};

// Amounts are kept in whole grosze on both sides; other reals as they are.
enum class Form { plain, money };

// One field of an order: where both forms keep it and how it is read and written.
template <typename T>
struct Field {
    T Order::*member;
    std::string_view key;     // local JSON
    std::string_view column;  // backend row; empty where the row has no column of its own
    Need need = Need::optional;
    Form form = Form::plain;
};

template <typename T>
constexpr Field<T> field(T Order::*member, std::string_view key, std::string_view column,
                         Need need = Need::optional, Form form = Form::plain) {
    return {member, key, column, need, form};
}
template <typename T>
constexpr Field<T> money(T Order::*member, std::string_view key, std::string_view column) {
    return {member, key, column, Need::optional, Form::money};
}

// Every field of Order, in the local JSON's key order. Item summaries have no column: the row
// reader derives them from the items.
constexpr auto kFields = std::tuple{
    field(&Order::id, "id", "id", Need::required),
    field(&Order::number, "number", "order_number", Need::required),
    field(&Order::customerId, "customerId", "customer_id", Need::requiredLocally),
    field(&Order::itemName, "itemName", "", Need::requiredLocally),
    field(&Order::quantity, "quantity", "", Need::requiredLocally),
    field(&Order::areaM2, "areaM2", "", Need::requiredLocally),
    field(&Order::ralColor, "ralColor", "", Need::requiredLocally),
    field(&Order::receivedAt, "receivedAt", "received_at", Need::required),
    field(&Order::status, "status", "status", Need::required),
    field(&Order::isInternal, "isInternal", "is_internal"),
    field(&Order::acceptedByName, "acceptedByName", "accepted_by_name"),
    field(&Order::notes, "notes", "internal_notes"),
    field(&Order::items, "items", "order_items"),
    field(&Order::dueAt, "dueAt", "due_at"),
    field(&Order::collectedAt, "collectedAt", "collected_at"),
    money(&Order::revenueGross, "revenueGross", "revenue_gross"),
    money(&Order::paintingPricePerM2, "paintingPricePerM2", "painting_price_per_m2"),
    field(&Order::paintingBillingMode, "paintingBillingMode", "painting_billing_mode"),
    money(&Order::paintingPricePerItem, "paintingPricePerItem", "painting_price_per_item"),
    field(&Order::addVat, "addVat", "add_vat"),
    field(&Order::fuelUsed, "fuelUsed", "fuel_used"),
    field(&Order::fuelUnit, "fuelUnit", "fuel_unit"),
    money(&Order::powderCost, "powderCost", "powder_cost"),
    money(&Order::energyCost, "energyCost", "energy_cost"),
    money(&Order::laborCost, "laborCost", "labor_cost"),
    money(&Order::otherCost, "otherCost", "other_cost"),
    money(&Order::amountPaid, "amountPaid", "amount_paid"),
    field(&Order::paymentStatus, "paymentStatus", "payment_status"),
    field(&Order::paymentDueAt, "paymentDueAt", "payment_due_at"),
    field(&Order::requiresSandblasting, "requiresSandblasting", "requires_sandblasting"),
    money(&Order::sandblastingPricePerM2, "sandblastingPricePerM2", "sandblasting_price_per_m2"),
    field(&Order::sandblastingBillingMode, "sandblastingBillingMode", "sandblasting_billing_mode"),
    money(&Order::sandblastingHourlyRate, "sandblastingHourlyRate", "sandblasting_hourly_rate"),
    field(&Order::sandblastingHours, "sandblastingHours", "sandblasting_hours"),
    field(&Order::requiresSurfacePreparation, "requiresSurfacePreparation",
          "requires_surface_preparation"),
    field(&Order::surfacePreparationBillingMode, "surfacePreparationBillingMode",
          "surface_preparation_billing_mode"),
    money(&Order::surfacePreparationPricePerM2, "surfacePreparationPricePerM2",
          "surface_preparation_price_per_m2"),
    money(&Order::surfacePreparationHourlyRate, "surfacePreparationHourlyRate",
          "surface_preparation_hourly_rate"),
    field(&Order::surfacePreparationHours, "surfacePreparationHours", "surface_preparation_hours"),
    field(&Order::requiresPrimer, "requiresPrimer", "requires_primer"),
    money(&Order::primerPricePerM2, "primerPricePerM2", "primer_price_per_m2"),
    field(&Order::primerBillingMode, "primerBillingMode", "primer_billing_mode"),
    money(&Order::primerPricePerItem, "primerPricePerItem", "primer_price_per_item"),
    field(&Order::primerPowderId, "primerPowderId", "primer_powder_id"),
    field(&Order::primerPowderKg, "primerPowderKg", "primer_powder_kg"),
    field(&Order::reservedPowderId, "reservedPowderId", "reserved_powder_id"),
    field(&Order::reservedPowderKg, "reservedPowderKg", "reserved_powder_kg"),
};
static_assert(std::tuple_size_v<decltype(kFields)> == base::fieldCount<Order>(),
              "every field of Order needs its row in kFields");

// The `orders` columns in the order the row is written, the backend's own order.
constexpr std::string_view kRowColumns[] = {
    "id",
    "company_id",
    "customer_id",
    "is_internal",
    "order_number",
    "status",
    "accepted_by_name",
    "received_at",
    "due_at",
    "collected_at",
    "internal_notes",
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
    "painting_price_per_m2",
    "painting_billing_mode",
    "painting_price_per_item",
    "add_vat",
    "requires_primer",
    "primer_price_per_m2",
    "primer_billing_mode",
    "primer_price_per_item",
    "primer_powder_id",
    "primer_powder_kg",
    "reserved_powder_id",
    "reserved_powder_kg",
    "revenue_gross",
    "fuel_used",
    "fuel_unit",
    "powder_cost",
    "energy_cost",
    "labor_cost",
    "other_cost",
    "amount_paid",
    "payment_status",
    "payment_due_at",
};

constexpr std::string_view kItemsColumn = "order_items";
constexpr std::string_view kCompanyColumn = "company_id";

template <typename Visit>
constexpr void forEachField(Visit&& visit) {
    std::apply([&](const auto&... f) { (visit(f), ...); }, kFields);
}

constexpr bool isListedColumn(std::string_view column) {
    for (std::string_view c : kRowColumns)
        if (c == column) return true;
    return false;
}

// Every column of kFields is written, and every written column but the company's is a field.
constexpr bool rowColumnsMatchFields() {
    std::size_t written = 0;
    bool listed = true;
    forEachField([&](const auto& f) {
        if (f.column.empty() || f.column == kItemsColumn) return;
        ++written;
        listed = listed && isListedColumn(f.column);
    });
    return listed && written + 1 == std::size(kRowColumns) && isListedColumn(kCompanyColumn);
}
static_assert(rowColumnsMatchFields());

template <typename T>
json::value jsonValue(const Field<T>& f, const T& v) {
    if constexpr (std::is_same_v<T, double>) {
        return f.form == Form::money ? roundToGrosze(v) : v;
    } else if constexpr (std::is_same_v<T, OrderStatus>) {
        return base::toJsonString(orderStatusName(v));
    } else if constexpr (std::is_same_v<T, PaymentStatus>) {
        return base::toJsonString(paymentStatusText(v));
    } else if constexpr (std::is_same_v<T, QList<OrderItem>>) {
        return itemsToJson(v);
    } else if constexpr (std::is_same_v<T, std::optional<QDateTime>>) {
        return optionalTimeValue(v);
    } else if constexpr (std::is_same_v<T, std::optional<QDate>>) {
        return dateValue(v);
    } else if constexpr (std::is_same_v<T, std::optional<QString>>) {
        return optionalTextValue(v);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return base::toJsonString(base::formatIsoDateTime(v));
    } else if constexpr (std::is_same_v<T, QString>) {
        return base::toJsonString(v);
    } else if constexpr (std::is_same_v<T, int>) {
        return std::int64_t{v};
    } else {
        static_assert(std::is_same_v<T, bool>);
        return v;
    }
}

// The stream's form of jsonValue: the same bytes, with no value built.
template <typename T>
void streamValue(base::JsonStream& out, const Field<T>& f, const T& v) {
    if constexpr (std::is_same_v<T, double>) {
        out.value(f.form == Form::money ? roundToGrosze(v) : v);
    } else if constexpr (std::is_same_v<T, OrderStatus>) {
        out.value(orderStatusName(v));
    } else if constexpr (std::is_same_v<T, PaymentStatus>) {
        out.value(paymentStatusText(v));
    } else if constexpr (std::is_same_v<T, QList<OrderItem>>) {
        out.beginArray();
        for (const auto& item : v) writeOrderItem(out, item);
        out.endArray();
    } else if constexpr (std::is_same_v<T, std::optional<QDate>>) {
        if (v)
            out.value(isoDayText(*v));
        else
            out.null();
    } else {
        out.value(v);
    }
}

// What a new Order holds: the value of every optional field a form leaves out.
const Order& defaults() {
    static const Order order;
    return order;
}

template <typename T>
T readValue(const Field<T>& f, const json::object& o, std::string_view key, bool required) {
    const T& fallback = defaults().*f.member;
    if constexpr (std::is_same_v<T, QString>) {
        return required ? readText(o, key) : readText(o, key, fallback);
    } else if constexpr (std::is_same_v<T, double>) {
        if (required) return f.form == Form::money ? readMoney(o, key) : readReal(o, key);
        return f.form == Form::money ? readMoney(o, key, fallback) : readReal(o, key, fallback);
    } else if constexpr (std::is_same_v<T, int>) {
        return readInteger(o, key);  // whole numbers are always required
    } else if constexpr (std::is_same_v<T, bool>) {
        return readFlag(o, key, fallback);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return readLocalDateTime(o, key);
    } else if constexpr (std::is_same_v<T, OrderStatus>) {
        return orderStatusFromText(readText(o, key));
    } else if constexpr (std::is_same_v<T, PaymentStatus>) {
        return paymentStatusFromText(required ? readText(o, key)
                                              : readText(o, key, paymentStatusText(fallback)));
    } else if constexpr (std::is_same_v<T, std::optional<QDateTime>>) {
        return readOptionalLocalDateTime(o, key);
    } else if constexpr (std::is_same_v<T, std::optional<QDate>>) {
        return readOptionalDate(o, key);
    } else {
        static_assert(std::is_same_v<T, std::optional<QString>>);
        return readOptionalText(o, key);
    }
}

enum class Source { local, row };

// Reads the identifying fields first, then the items, then the rest, so that of several broken
// values the same one is reported as always.
template <typename ItemReader>
Order readOrder(const json::object& o, Source source, ItemReader readItem, const char* itemWhat) {
    Order order;
    const auto readPass = [&](bool identifying) {
        forEachField([&](const auto& f) {
            using T = std::remove_cvref_t<decltype(order.*f.member)>;
            if constexpr (!std::is_same_v<T, QList<OrderItem>>) {
                const std::string_view key = source == Source::local ? f.key : f.column;
                if (key.empty() || identifying != (f.need != Need::optional)) return;
                const bool required = f.need == Need::required ||
                                      (f.need == Need::requiredLocally && source == Source::local);
                order.*f.member = readValue(f, o, key, required);
            }
        });
    };
    readPass(true);
    const std::string_view itemsKey = source == Source::local ? "items" : kItemsColumn;
    if (const auto* items = base::optionalArray(o, itemsKey)) {
        for (const auto& item : *items)
            order.items.append(readItem(base::asObject(item, itemWhat)));
    }
    readPass(false);
    return order;
}

// readValue's reading of the local form, straight from the file's text.
template <typename T>
bool readTextValue(const Field<T>& f, text_fields::Value& v, T& out) {
    namespace tf = text_fields;
    const T& fallback = defaults().*f.member;
    const bool required = f.need != Need::optional;
    if constexpr (std::is_same_v<T, QString>) {
        return tf::text(v, out, required ? nullptr : &fallback);
    } else if constexpr (std::is_same_v<T, double>) {
        if (!tf::real(v, out, required ? nullptr : &fallback)) return false;
        if (f.form == Form::money) out = roundToGrosze(out);
        return true;
    } else if constexpr (std::is_same_v<T, int>) {
        return tf::integer(v, out);
    } else if constexpr (std::is_same_v<T, bool>) {
        return tf::flag(v, out, fallback);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return tf::localDateTime(v, out);
    } else if constexpr (std::is_same_v<T, OrderStatus>) {
        QString text;
        if (!tf::text(v, text, nullptr)) return false;
        out = orderStatusFromText(text);
        return true;
    } else if constexpr (std::is_same_v<T, PaymentStatus>) {
        const QString fallbackText = paymentStatusText(fallback);
        QString text;
        if (!tf::text(v, text, required ? nullptr : &fallbackText)) return false;
        out = paymentStatusFromText(text);
        return true;
    } else if constexpr (std::is_same_v<T, std::optional<QDateTime>>) {
        return tf::optionalLocalDateTime(v, out);
    } else if constexpr (std::is_same_v<T, std::optional<QDate>>) {
        return tf::optionalDate(v, out);
    } else if constexpr (std::is_same_v<T, std::optional<QString>>) {
        return tf::optionalText(v, out);
    } else {
        static_assert(std::is_same_v<T, QList<OrderItem>>);
        if (tf::isNull(v)) return true;
        simdjson::ondemand::array items;
        if (v.get_array().get(items)) return false;
        // Counted first (the array then starts over), so the list is made once at its size.
        std::size_t count = 0;
        if (items.count_elements().get(count)) return false;
        out.reserve(static_cast<qsizetype>(count));
        for (auto entry : items) {
            simdjson::ondemand::value item;
            simdjson::ondemand::object o;
            if (std::move(entry).get(item) || item.get_object().get(o)) return false;
            auto read = tf::orderItemFromText(o);
            if (!read) return false;
            out.append(std::move(*read));
        }
        return true;
    }
}

}  // namespace

std::optional<Order> text_fields::orderFromText(simdjson::ondemand::object& object) {
    Order order;
    FieldWalk fields(object);
    bool ok = true;
    forEachField([&](const auto& f) {
        if (!ok) return;
        Value* v = fields.next(f.key);
        ok = v && readTextValue(f, *v, order.*f.member);
    });
    if (!ok || !fields.atEnd()) return std::nullopt;
    return order;
}

json::object orderToJson(const Order& order) {
    json::object o;
    o.reserve(std::tuple_size_v<decltype(kFields)>);
    forEachField([&](const auto& f) {
        o[json::string_view(f.key.data(), f.key.size())] = jsonValue(f, order.*f.member);
    });
    return o;
}

void writeOrder(base::JsonStream& out, const Order& order) {
    out.beginObject();
    forEachField([&](const auto& f) {
        out.key(f.key);
        streamValue(out, f, order.*f.member);
    });
    out.endObject();
}

Order orderFromJson(const json::object& o) {
    return readOrder(o, Source::local, orderItemFromJson, "item");
}

Order orderFromBackendRow(const json::object& row) {
    Order order = readOrder(row, Source::row, orderItemFromBackendRow, "order_items row");
    order.itemName = orderItemsSummaryName(order.items);
    for (const auto& item : order.items) {
        order.quantity += item.quantity;
        order.areaM2 += item.areaM2;
    }
    order.ralColor = orderItemsColours(order.items);
    return order;
}

json::object orderToRow(const Order& order, const QString& companyId) {
    json::object values;
    forEachField([&](const auto& f) {
        if (f.column.empty() || f.column == kItemsColumn) return;
        values[json::string_view(f.column.data(), f.column.size())] = jsonValue(f, order.*f.member);
    });
    values[json::string_view(kCompanyColumn.data(), kCompanyColumn.size())] =
        base::toJsonString(companyId);
    if (order.isInternal || order.customerId.isEmpty()) values["customer_id"] = nullptr;
    json::object row;
    row.reserve(std::size(kRowColumns));
    for (std::string_view column : kRowColumns) {
        const json::string_view key(column.data(), column.size());
        row[key] = std::move(values[key]);
    }
    return row;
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
