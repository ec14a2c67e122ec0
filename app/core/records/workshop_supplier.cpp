/*
 * Converts workshop suppliers between the struct, the local JSON and the backend row, and defines
 * their list order. Local JSON uses camelCase keys and the row snake_case ones, so each form has
 * its own reader. Both local writers run through putWorkshopSupplier, while the row writer has its
 * own list because it adds the company and trims texts. A new field has to be added to the shared
 * list, both readers and the row writer.
 */
#include "app/core/records/workshop_supplier.h"

#include "app/base/json_stream.h"
#include "app/core/records/record_fields.h"
#include "app/core/records/record_streams.h"

#include <algorithm>

namespace korvina::core {

namespace {

// Used by both readers; the struct's default in the header spells the same text separately, so
// keep the two equal.
const QString kOtherCategory = QStringLiteral("Inne");

}  // namespace

namespace {

// One field list for both writers, so the tree and the stream cannot drift apart.
template <typename Writer>
void putWorkshopSupplier(Writer& w, const WorkshopSupplier& supplier) {
    // Works with any writer whose `put` returns something to chain on. The order of the calls is
    // the order of the keys in the stream.
    w.put("id", supplier.id)
        .put("name", supplier.name)
        .put("category", supplier.category)
        .put("contactPerson", supplier.contactPerson)
        .put("phone", supplier.phone)
        .put("email", supplier.email)
        .put("website", supplier.website)
        .put("taxId", supplier.taxId)
        .put("address", supplier.address)
        .put("notes", supplier.notes)
        .put("preferred", supplier.preferred);
}

}  // namespace

json::object workshopSupplierToJson(const WorkshopSupplier& supplier) {
    base::JsonWriter w;
    putWorkshopSupplier(w, supplier);
    return w.take();
}

// The stream needs its object opened and closed explicitly, whereas JsonWriter hands over a
// finished object through take().
void writeWorkshopSupplier(base::JsonStream& out, const WorkshopSupplier& supplier) {
    out.beginObject();
    putWorkshopSupplier(out, supplier);
    out.endObject();
}

WorkshopSupplier workshopSupplierFromJson(const json::object& o) {
    return WorkshopSupplier{
        .id = readText(o, "id"),
        .name = readText(o, "name"),
        .category = readText(o, "category", kOtherCategory),
        .contactPerson = readText(o, "contactPerson", {}),
        .phone = readText(o, "phone", {}),
        .email = readText(o, "email", {}),
        .website = readText(o, "website", {}),
        .taxId = readText(o, "taxId", {}),
        .address = readText(o, "address", {}),
        .notes = readText(o, "notes", {}),
        .preferred = readFlag(o, "preferred", false),
    };
}

// Differs from the local reader only in the keys `contact_person` and `tax_id`. The row's
// company_id is not read, as the struct has no place for it.
WorkshopSupplier workshopSupplierFromBackendRow(const json::object& row) {
    return WorkshopSupplier{
        .id = readText(row, "id"),
        .name = readText(row, "name"),
        .category = readText(row, "category", kOtherCategory),
        .contactPerson = readText(row, "contact_person", {}),
        .phone = readText(row, "phone", {}),
        .email = readText(row, "email", {}),
        .website = readText(row, "website", {}),
        .taxId = readText(row, "tax_id", {}),
        .address = readText(row, "address", {}),
        .notes = readText(row, "notes", {}),
        .preferred = readFlag(row, "preferred", false),
    };
}

// Trimming happens only on the way to the row: the supplier passed in and its local JSON keep
// their spaces. The company comes from the caller.
json::object workshopSupplierToRow(const WorkshopSupplier& supplier, const QString& companyId) {
    base::JsonWriter w;
    w.put("id", supplier.id)
        .put("company_id", companyId)
        .put("name", supplier.name.trimmed())
        .put("category", supplier.category)
        .put("contact_person", supplier.contactPerson.trimmed())
        .put("phone", supplier.phone.trimmed())
        .put("email", supplier.email.trimmed())
        .put("website", supplier.website.trimmed())
        .put("tax_id", supplier.taxId.trimmed())
        .put("address", supplier.address.trimmed())
        .put("notes", supplier.notes.trimmed())
        .put("preferred", supplier.preferred);
    return w.take();
}

// A preferred "Zeta" comes before an ordinary "Alfa". Between two of equal preference "Zeta" still
// precedes "alfa", because Z (90) is below a (97). The id settles equal names, so the result does
// not depend on the earlier order while ids differ.
bool workshopSupplierLess(const WorkshopSupplier& a, const WorkshopSupplier& b) {
    if (a.preferred != b.preferred) return a.preferred;
    if (const int c = a.name.compare(b.name); c != 0) return c < 0;
    return a.id < b.id;
}

// Sorts in place.
void sortWorkshopSuppliers(RecordList<WorkshopSupplier>& suppliers) {
    suppliers.sortBy(workshopSupplierLess);
}

}  // namespace korvina::core
