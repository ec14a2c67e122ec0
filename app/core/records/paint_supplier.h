#pragma once

#include "app/base/json.h"
#include "app/core/records/record_list.h"

#include <QList>
#include <QString>

namespace korvina::core {

// A supplier of powder paints. Texts hold "" rather than none.
struct PaintSupplier {
    QString id{};
    QString name{};
    QString contactPerson{};
    QString phone{};
    QString email{};
    QString notes{};
    QString logoId{};  // key of a built-in paint-maker logo
    QString taxId{};   // NIP
    QString address{};

    friend bool operator==(const PaintSupplier&, const PaintSupplier&) = default;
};

// Local JSON: id, name, contactPerson, phone, email, notes, logoId, taxId, address.
[[nodiscard]] json::object paintSupplierToJson(const PaintSupplier& supplier);
// Requires `id` and `name`; throws JsonError.
[[nodiscard]] PaintSupplier paintSupplierFromJson(const json::object& o);
// A `paint_suppliers` row; requires `id` and `name`; throws JsonError.
[[nodiscard]] PaintSupplier paintSupplierFromBackendRow(const json::object& row);
// The `paint_suppliers` row: id, company_id, name, contact_person, phone, email, notes, logo_id,
// tax_id, address; the texts from name to address trimmed.
[[nodiscard]] json::object paintSupplierToRow(const PaintSupplier& supplier,
                                              const QString& companyId);

// The one order of the list after a save and after a sync (the backend sends it by name
// descending): by name in code units (upper case before lower case), then by id.
[[nodiscard]] bool paintSupplierNameLess(const PaintSupplier& a, const PaintSupplier& b);
void sortPaintSuppliersByName(RecordList<PaintSupplier>& suppliers);

}  // namespace korvina::core
