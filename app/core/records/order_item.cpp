#include "app/core/records/order_item.h"

#include "app/base/json_stream.h"
#include "app/base/uuid.h"
#include "app/core/records/record_fields.h"
#include "app/core/records/record_streams.h"
#include "app/core/records/record_text_fields.h"

namespace korvina::core {

namespace {

const QString kManualShape = QStringLiteral("manual");
constexpr double kNoArea = 0.0;

}  // namespace

namespace {

// One field list for both writers, so the tree and the stream cannot drift apart.
template <typename Writer>
void putOrderItem(Writer& w, const OrderItem& item) {
    w.put("id", item.id)
        .put("name", item.name)
        .put("quantity", item.quantity)
        .put("areaM2", item.areaM2)
        .put("ralColor", item.ralColor)
        .put("shape", item.shape)
        .put("finish", item.finish)
        .put("material", item.material);
}

}  // namespace

json::object orderItemToJson(const OrderItem& item) {
    base::JsonWriter w(8);
    putOrderItem(w, item);
    return w.take();
}

void writeOrderItem(base::JsonStream& out, const OrderItem& item) {
    out.beginObject();
    putOrderItem(out, item);
    out.endObject();
}

OrderItem orderItemFromJson(const json::object& o) {
    return OrderItem{
        .id = readText(o, "id", {}),
        .name = readText(o, "name"),
        .quantity = readInteger(o, "quantity"),
        .areaM2 = readReal(o, "areaM2", 0.0),
        .ralColor = readText(o, "ralColor", {}),
        .shape = readText(o, "shape", kManualShape),
        .finish = readText(o, "finish", {}),
        .material = readText(o, "material", {}),
    };
}

std::optional<OrderItem> text_fields::orderItemFromText(simdjson::ondemand::object& object) {
    OrderItem item;
    FieldWalk f(object);
    Value* v = nullptr;
    const QString empty;
    const bool ok = (v = f.next("id")) && text(*v, item.id, &empty) && (v = f.next("name")) &&
                    text(*v, item.name, nullptr) && (v = f.next("quantity")) &&
                    integer(*v, item.quantity) && (v = f.next("areaM2")) &&
                    real(*v, item.areaM2, &kNoArea) && (v = f.next("ralColor")) &&
                    text(*v, item.ralColor, &empty) && (v = f.next("shape")) &&
                    text(*v, item.shape, &kManualShape) && (v = f.next("finish")) &&
                    text(*v, item.finish, &empty) && (v = f.next("material")) &&
                    text(*v, item.material, &empty) && f.atEnd();
    if (!ok) return std::nullopt;
    return item;
}

OrderItem orderItemFromBackendRow(const json::object& row) {
    return OrderItem{
        .id = readText(row, "id"),
        .name = readText(row, "name"),
        .quantity = readInteger(row, "quantity"),
        .areaM2 = readReal(row, "area_m2"),
        .ralColor = readText(row, "ral_color", {}),
        .shape = readText(row, "shape", kManualShape),
        .finish = readText(row, "finish", {}),
        .material = readText(row, "material", {}),
    };
}

json::object orderItemToRow(const OrderItem& item, const QString& companyId,
                            const QString& orderId) {
    base::JsonWriter w;
    w.put("id", item.id)
        .put("company_id", companyId)
        .put("order_id", orderId)
        .put("name", item.name)
        .put("quantity", item.quantity)
        .put("area_m2", item.areaM2)
        .put("ral_color", item.ralColor)
        .put("shape", item.shape)
        .put("finish", item.finish)
        .put("material", item.material);
    return w.take();
}

OrderItem withItemId(const OrderItem& item) {
    if (!item.id.isEmpty()) return item;
    OrderItem copy = item;
    copy.id = base::generateUuidV4();
    return copy;
}

}  // namespace korvina::core
