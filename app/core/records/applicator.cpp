#include "app/core/records/applicator.h"

#include "app/base/json_stream.h"
#include "app/core/records/record_fields.h"
#include "app/core/records/record_streams.h"

#include <QStringList>

namespace korvina::core {

namespace {

// One field list for both writers, so the tree and the stream cannot drift apart.
template <typename Writer>
void putApplicator(Writer& w, const Applicator& applicator) {
    w.put("id", applicator.id)
        .put("name", applicator.name)
        .put("model", applicator.model)
        .put("notes", applicator.notes)
        .put("serviceContactName", applicator.serviceContactName)
        .put("serviceContactPhone", applicator.serviceContactPhone);
}

}  // namespace

json::object applicatorToJson(const Applicator& applicator) {
    base::JsonWriter w;
    putApplicator(w, applicator);
    return w.take();
}

void writeApplicator(base::JsonStream& out, const Applicator& applicator) {
    out.beginObject();
    putApplicator(out, applicator);
    out.endObject();
}

Applicator applicatorFromJson(const json::object& o) {
    return Applicator{
        .id = readText(o, "id"),
        .name = readText(o, "name"),
        .model = readText(o, "model"),
        .notes = readText(o, "notes", {}),
        .serviceContactName = readText(o, "serviceContactName", {}),
        .serviceContactPhone = readText(o, "serviceContactPhone", {}),
    };
}

Applicator applicatorFromBackendRow(const json::object& row) {
    QStringList parts;
    for (const char* key : {"manufacturer", "model"}) {
        const QString part = readText(row, key, {});
        if (!part.isEmpty()) parts.append(part);
    }
    return Applicator{
        .id = readText(row, "id"),
        .name = readText(row, "name"),
        .model = parts.join(QLatin1Char(' ')),
        .notes = readText(row, "notes", {}),
        .serviceContactName = readText(row, "service_contact_name", {}),
        .serviceContactPhone = readText(row, "service_contact_phone", {}),
    };
}

json::object applicatorToRow(const Applicator& applicator, const QString& companyId) {
    base::JsonWriter w;
    w.put("id", applicator.id)
        .put("company_id", companyId)
        .put("name", applicator.name)
        .putNull("manufacturer")
        .put("model", applicator.model)
        .put("notes", applicator.notes)
        .put("service_contact_name", applicator.serviceContactName)
        .put("service_contact_phone", applicator.serviceContactPhone);
    return w.take();
}

}  // namespace korvina::core
