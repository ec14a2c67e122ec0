#include "app/core/records/powder_purchase_order.h"

#include "app/base/json_stream.h"
#include "app/core/records/record_fields.h"
#include "app/core/records/record_streams.h"

namespace korvina::core {

namespace {

// One field list for both writers, so the tree and the stream cannot drift apart.
template <typename Writer>
void putPowderPurchaseOrder(Writer& w, const PowderPurchaseOrder& order) {
    w.put("id", order.id)
        .put("supplierId", order.supplierId)
        .put("powderId", order.powderId)
        .put("ralColor", order.ralColor)
        .put("finish", order.finish)
        .put("quantityKg", order.quantityKg)
        .put("createdAt", order.createdAt)
        .put("notes", order.notes)
        .put("status", order.status);
}

}  // namespace

json::object powderPurchaseOrderToJson(const PowderPurchaseOrder& order) {
    base::JsonWriter w;
    putPowderPurchaseOrder(w, order);
    return w.take();
}

void writePowderPurchaseOrder(base::JsonStream& out, const PowderPurchaseOrder& order) {
    out.beginObject();
    putPowderPurchaseOrder(out, order);
    out.endObject();
}

PowderPurchaseOrder powderPurchaseOrderFromJson(const json::object& o) {
    return PowderPurchaseOrder{
        .id = readText(o, "id"),
        .supplierId = readText(o, "supplierId"),
        .powderId = readOptionalText(o, "powderId"),
        .ralColor = readText(o, "ralColor", {}),
        .finish = readText(o, "finish", {}),
        .quantityKg = readReal(o, "quantityKg"),
        .createdAt = readLocalDateTime(o, "createdAt"),
        .notes = readText(o, "notes", {}),
        .status = readText(o, "status", QStringLiteral("draft")),
    };
}

PowderPurchaseOrder powderPurchaseOrderFromBackendRow(const json::object& row) {
    return PowderPurchaseOrder{
        .id = readText(row, "id"),
        .supplierId = readText(row, "supplier_id"),
        .powderId = readOptionalText(row, "powder_id"),
        .ralColor = readText(row, "ral_color", {}),
        .finish = readText(row, "finish", {}),
        .quantityKg = readReal(row, "quantity_kg"),
        .createdAt = readLocalDateTime(row, "created_at"),
        .notes = readText(row, "notes", {}),
        .status = readText(row, "status", QStringLiteral("draft")),
    };
}

json::object powderPurchaseOrderToRow(const PowderPurchaseOrder& order, const QString& companyId) {
    base::JsonWriter w;
    w.put("id", order.id)
        .put("company_id", companyId)
        .put("supplier_id", order.supplierId)
        .put("powder_id", order.powderId)
        .put("ral_color", order.ralColor)
        .put("finish", order.finish)
        .put("quantity_kg", order.quantityKg)
        .put("notes", order.notes.trimmed())
        .put("status", order.status)
        .put("created_at", order.createdAt);
    return w.take();
}

}  // namespace korvina::core
