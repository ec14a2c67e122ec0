#include "app/core/records/paint_supplier.h"

#include "app/base/json_stream.h"
#include "app/core/records/record_fields.h"
#include "app/core/records/record_streams.h"

#include <algorithm>

namespace korvina::core {

namespace {

// One field list for both writers, so the tree and the stream cannot drift apart.
template <typename Writer>
void putPaintSupplier(Writer& w, const PaintSupplier& supplier) {
    w.put("id", supplier.id)
        .put("name", supplier.name)
        .put("contactPerson", supplier.contactPerson)
        .put("phone", supplier.phone)
        .put("email", supplier.email)
        .put("notes", supplier.notes)
        .put("logoId", supplier.logoId)
        .put("taxId", supplier.taxId)
        .put("address", supplier.address);
}

}  // namespace

json::object paintSupplierToJson(const PaintSupplier& supplier) {
    base::JsonWriter w;
    putPaintSupplier(w, supplier);
    return w.take();
}

void writePaintSupplier(base::JsonStream& out, const PaintSupplier& supplier) {
    out.beginObject();
    putPaintSupplier(out, supplier);
    out.endObject();
}

PaintSupplier paintSupplierFromJson(const json::object& o) {
    return PaintSupplier{
        .id = readText(o, "id"),
        .name = readText(o, "name"),
        .contactPerson = readText(o, "contactPerson", {}),
        .phone = readText(o, "phone", {}),
        .email = readText(o, "email", {}),
        .notes = readText(o, "notes", {}),
        .logoId = readText(o, "logoId", {}),
        .taxId = readText(o, "taxId", {}),
        .address = readText(o, "address", {}),
    };
}

PaintSupplier paintSupplierFromBackendRow(const json::object& row) {
    return PaintSupplier{
        .id = readText(row, "id"),
        .name = readText(row, "name"),
        .contactPerson = readText(row, "contact_person", {}),
        .phone = readText(row, "phone", {}),
        .email = readText(row, "email", {}),
        .notes = readText(row, "notes", {}),
        .logoId = readText(row, "logo_id", {}),
        .taxId = readText(row, "tax_id", {}),
        .address = readText(row, "address", {}),
    };
}

json::object paintSupplierToRow(const PaintSupplier& supplier, const QString& companyId) {
    base::JsonWriter w;
    w.put("id", supplier.id)
        .put("company_id", companyId)
        .put("name", supplier.name.trimmed())
        .put("contact_person", supplier.contactPerson.trimmed())
        .put("phone", supplier.phone.trimmed())
        .put("email", supplier.email.trimmed())
        .put("notes", supplier.notes.trimmed())
        .put("logo_id", supplier.logoId.trimmed())
        .put("tax_id", supplier.taxId.trimmed())
        .put("address", supplier.address.trimmed());
    return w.take();
}

bool paintSupplierNameLess(const PaintSupplier& a, const PaintSupplier& b) {
    if (const int c = a.name.compare(b.name); c != 0) return c < 0;
    return a.id < b.id;
}

void sortPaintSuppliersByName(RecordList<PaintSupplier>& suppliers) {
    suppliers.sortBy(paintSupplierNameLess);
}

}  // namespace korvina::core
