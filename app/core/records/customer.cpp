#include "app/core/records/customer.h"

#include "app/base/json_stream.h"
#include "app/core/records/record_fields.h"
#include "app/core/records/record_streams.h"

#include <algorithm>

namespace korvina::core {

namespace {

// One field list for both writers, so the tree and the stream cannot drift apart.
template <typename Writer>
void putCustomer(Writer& w, const Customer& customer) {
    w.put("id", customer.id)
        .put("name", customer.name)
        .put("taxId", customer.taxId)
        .put("address", customer.address)
        .put("phone", customer.phone)
        .put("email", customer.email)
        .put("notes", customer.notes)
        .put("defaultRateM2", roundToGrosze(customer.defaultRateM2));
}

}  // namespace

json::object customerToJson(const Customer& customer) {
    base::JsonWriter w;
    putCustomer(w, customer);
    return w.take();
}

void writeCustomer(base::JsonStream& out, const Customer& customer) {
    out.beginObject();
    putCustomer(out, customer);
    out.endObject();
}

Customer customerFromJson(const json::object& o) {
    return Customer{
        .id = readText(o, "id"),
        .name = readText(o, "name"),
        .taxId = readText(o, "taxId", {}),
        .address = readText(o, "address", {}),
        .phone = readText(o, "phone", {}),
        .email = readText(o, "email", {}),
        .notes = readText(o, "notes", {}),
        .defaultRateM2 = readMoney(o, "defaultRateM2", 0.0),
    };
}

Customer customerFromBackendRow(const json::object& row) {
    return Customer{
        .id = readText(row, "id"),
        .name = readText(row, "name"),
        .taxId = readText(row, "tax_id", {}),
        .address = readText(row, "address", {}),
        .phone = readText(row, "phone", {}),
        .email = readText(row, "email", {}),
        .notes = readText(row, "notes", {}),
        .defaultRateM2 = readMoney(row, "default_rate_m2", 0.0),
    };
}

json::object customerToRow(const Customer& customer, const QString& companyId) {
    base::JsonWriter w;
    w.put("id", customer.id)
        .put("company_id", companyId)
        .put("name", customer.name)
        .put("tax_id", customer.taxId)
        .put("address", customer.address)
        .put("phone", customer.phone)
        .put("email", customer.email)
        .put("notes", customer.notes)
        .put("default_rate_m2", roundToGrosze(customer.defaultRateM2));
    return w.take();
}

bool customerNameLess(const Customer& a, const Customer& b) {
    if (const int c = a.name.toLower().compare(b.name.toLower()); c != 0) return c < 0;
    if (const int c = a.name.compare(b.name); c != 0) return c < 0;
    return a.id < b.id;
}

void sortCustomersByName(RecordList<Customer>& customers) {
    customers.sortBy(customerNameLess);
}

}  // namespace korvina::core
