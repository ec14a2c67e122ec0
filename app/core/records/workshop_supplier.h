#pragma once

#include "app/base/json.h"
#include "app/core/records/record_list.h"

#include <QList>
#include <QString>

namespace korvina::core {

// A supplier of workshop equipment (hangers, masking, abrasives, parts, ...).
struct WorkshopSupplier {
    QString id{};
    QString name{};
    QString category = QStringLiteral("Inne");
    QString contactPerson{};
    QString phone{};
    QString email{};
    QString website{};
    QString taxId{};
    QString address{};
    QString notes{};
    bool preferred = false;

    friend bool operator==(const WorkshopSupplier&, const WorkshopSupplier&) = default;
};

// Local JSON: the 11 fields in the order above.
[[nodiscard]] json::object workshopSupplierToJson(const WorkshopSupplier& supplier);
// Requires `id` and `name`; a missing category reads as "Inne"; throws JsonError.
[[nodiscard]] WorkshopSupplier workshopSupplierFromJson(const json::object& o);
// A `workshop_suppliers` row, defaults as the local reader; throws JsonError.
[[nodiscard]] WorkshopSupplier workshopSupplierFromBackendRow(const json::object& row);
// The `workshop_suppliers` row: id, company_id, name, category, contact_person, phone, email,
// website, tax_id, address, notes, preferred; all texts but the category trimmed.
[[nodiscard]] json::object workshopSupplierToRow(const WorkshopSupplier& supplier,
                                                 const QString& companyId);

// The one order of the list after a save and after a sync: preferred suppliers first, then by
// name in code units, then by id.
[[nodiscard]] bool workshopSupplierLess(const WorkshopSupplier& a, const WorkshopSupplier& b);
void sortWorkshopSuppliers(RecordList<WorkshopSupplier>& suppliers);

}  // namespace korvina::core
