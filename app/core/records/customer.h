#pragma once

#include "app/base/json.h"
#include "app/core/records/record_list.h"

#include <QList>
#include <QString>

namespace korvina::core {

// A customer of the shop. Texts hold "" rather than none.
struct Customer {
    QString id{};
    QString name{};
    QString taxId{};  // NIP
    QString address{};
    QString phone{};
    QString email{};
    QString notes{};
    double defaultRateM2 = 0.0;  // net painting price per m² offered to this customer, złoty

    friend bool operator==(const Customer&, const Customer&) = default;
};

// Local JSON: id, name, taxId, address, phone, email, notes, defaultRateM2 (a real).
[[nodiscard]] json::object customerToJson(const Customer& customer);
// Requires `id` and `name`; throws JsonError.
[[nodiscard]] Customer customerFromJson(const json::object& o);
// A `customers` row; requires `id` and `name`; throws JsonError.
[[nodiscard]] Customer customerFromBackendRow(const json::object& row);
// The `customers` row: id, company_id, name, tax_id, address, phone, email, notes,
// default_rate_m2.
[[nodiscard]] json::object customerToRow(const Customer& customer, const QString& companyId);

// The one display order of the customer list, after a local save and after a sync alike: by
// name compared in lower case, then by the exact name (code units), then by id, so equal names
// always come out in the same order.
[[nodiscard]] bool customerNameLess(const Customer& a, const Customer& b);
void sortCustomersByName(RecordList<Customer>& customers);

}  // namespace korvina::core
