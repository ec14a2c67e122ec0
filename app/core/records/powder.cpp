#include "app/core/records/powder.h"

#include "app/base/json_stream.h"
#include "app/core/records/record_fields.h"
#include "app/core/records/record_streams.h"

#include <algorithm>

namespace korvina::core {

namespace {

// One field list for both writers, so the tree and the stream cannot drift apart.
template <typename Writer>
void putPowder(Writer& w, const Powder& powder) {
    w.put("id", powder.id)
        .put("name", powder.name)
        .put("ralColor", powder.ralColor)
        .put("finish", powder.finish)
        .put("quantityKg", powder.quantityKg)
        .put("minimumKg", powder.minimumKg)
        .put("unitCost", roundToGrosze(powder.unitCost))
        .put("isPrimer", powder.isPrimer)
        .put("supplierId", powder.supplierId);
}

}  // namespace

json::object powderToJson(const Powder& powder) {
    base::JsonWriter w;
    putPowder(w, powder);
    return w.take();
}

void writePowder(base::JsonStream& out, const Powder& powder) {
    out.beginObject();
    putPowder(out, powder);
    out.endObject();
}

Powder powderFromJson(const json::object& o) {
    return Powder{
        .id = readText(o, "id"),
        .name = readText(o, "name"),
        .ralColor = readText(o, "ralColor"),
        .finish = readText(o, "finish"),
        .quantityKg = readReal(o, "quantityKg"),
        .minimumKg = readReal(o, "minimumKg"),
        .unitCost = readMoney(o, "unitCost", 0.0),
        .isPrimer = readFlag(o, "isPrimer", false),
        .supplierId = readOptionalText(o, "supplierId"),
    };
}

Powder powderFromBackendRow(const json::object& row) {
    return Powder{
        .id = readText(row, "id"),
        .name = readText(row, "product_name"),
        .ralColor = readText(row, "ral_color"),
        .finish = readText(row, "finish", {}),
        .quantityKg = readReal(row, "quantity_kg"),
        .minimumKg = readReal(row, "minimum_kg"),
        .unitCost = readMoney(row, "unit_cost", 0.0),
        .isPrimer = readFlag(row, "is_primer", false),
        .supplierId = readOptionalText(row, "supplier_id"),
    };
}

json::object powderToRow(const Powder& powder, const QString& companyId) {
    base::JsonWriter w;
    w.put("id", powder.id)
        .put("company_id", companyId)
        .put("product_name", powder.name)
        .put("ral_color", powder.ralColor)
        .put("finish", powder.finish)
        .put("quantity_kg", powder.quantityKg)
        .put("minimum_kg", powder.minimumKg)
        .put("unit_cost", roundToGrosze(powder.unitCost))
        .put("is_primer", powder.isPrimer)
        .put("supplier_id", powder.supplierId);
    return w.take();
}

std::optional<Powder> findPowderById(const RecordList<Powder>& powders, const QString& id) {
    const auto it =
        std::find_if(powders.begin(), powders.end(), [&](const Powder& p) { return p.id == id; });
    if (it == powders.end()) return std::nullopt;
    return *it;
}

bool powderRalLess(const Powder& a, const Powder& b) {
    if (const int c = a.ralColor.compare(b.ralColor); c != 0) return c < 0;
    return a.id < b.id;
}

void sortPowdersByRalColor(RecordList<Powder>& powders) {
    powders.sortBy(powderRalLess);
}

}  // namespace korvina::core
