#include "app/core/records/coating_record.h"

#include "app/base/json_stream.h"
#include "app/core/records/record_fields.h"
#include "app/core/records/record_streams.h"
#include "app/core/records/record_text_fields.h"

namespace korvina::core {

namespace {

// One field list for both writers, so the tree and the stream cannot drift apart.
template <typename Writer>
void putCoatingRecord(Writer& w, const CoatingRecord& record) {
    w.put("orderId", record.orderId)
        .put("createdAt", record.createdAt)
        .put("areaM2", record.areaM2)
        .put("powderUsedKg", record.powderUsedKg);
}

}  // namespace

json::object coatingRecordToJson(const CoatingRecord& record) {
    base::JsonWriter w;
    putCoatingRecord(w, record);
    return w.take();
}

void writeCoatingRecord(base::JsonStream& out, const CoatingRecord& record) {
    out.beginObject();
    putCoatingRecord(out, record);
    out.endObject();
}

CoatingRecord coatingRecordFromJson(const json::object& o) {
    return CoatingRecord{
        .orderId = readText(o, "orderId"),
        .createdAt = readLocalDateTime(o, "createdAt"),
        .areaM2 = readReal(o, "areaM2"),
        .powderUsedKg = readReal(o, "powderUsedKg"),
    };
}

std::optional<CoatingRecord> text_fields::coatingRecordFromText(
    simdjson::ondemand::object& object) {
    CoatingRecord record;
    FieldWalk f(object);
    Value* v = nullptr;
    const bool ok = (v = f.next("orderId")) && text(*v, record.orderId, nullptr) &&
                    (v = f.next("createdAt")) && localDateTime(*v, record.createdAt) &&
                    (v = f.next("areaM2")) && real(*v, record.areaM2, nullptr) &&
                    (v = f.next("powderUsedKg")) && real(*v, record.powderUsedKg, nullptr) &&
                    f.atEnd();
    if (!ok) return std::nullopt;
    return record;
}

CoatingRecord coatingRecordFromBackendRow(const json::object& row) {
    return CoatingRecord{
        .orderId = readText(row, "order_id"),
        .createdAt = readLocalDateTime(row, "created_at"),
        .areaM2 = readReal(row, "area_m2", 0.0),
        .powderUsedKg = readReal(row, "powder_used_kg", 0.0),
    };
}

}  // namespace korvina::core
