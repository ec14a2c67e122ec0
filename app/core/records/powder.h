#pragma once

#include "app/base/json.h"
#include "app/core/records/record_list.h"

#include <QList>
#include <QString>

#include <optional>

namespace korvina::core {

// A powder paint in stock (a top coat, or a primer when `isPrimer`).
struct Powder {
    QString id{};
    QString name{};      // product name
    QString ralColor{};  // "RAL 9005" or free text
    QString finish{};
    double quantityKg = 0.0;
    double minimumKg = 0.0;  // low-stock threshold
    double unitCost = 0.0;   // net purchase price, złoty per kg
    bool isPrimer = false;
    std::optional<QString> supplierId{};  // a PaintSupplier

    friend bool operator==(const Powder&, const Powder&) = default;
};

// Local JSON: id, name, ralColor, finish, quantityKg, minimumKg, unitCost, isPrimer, supplierId
// (null when none).
[[nodiscard]] json::object powderToJson(const Powder& powder);
// Requires id, name, ralColor, finish, quantityKg and minimumKg; throws JsonError.
[[nodiscard]] Powder powderFromJson(const json::object& o);
// A `powders` row; requires id, product_name, ral_color, quantity_kg and minimum_kg; a missing
// finish reads as ""; throws JsonError.
[[nodiscard]] Powder powderFromBackendRow(const json::object& row);
// The `powders` row: id, company_id, product_name, ral_color, finish, quantity_kg, minimum_kg,
// unit_cost, is_primer, supplier_id.
[[nodiscard]] json::object powderToRow(const Powder& powder, const QString& companyId);

// The first powder with the id, or none.
[[nodiscard]] std::optional<Powder> findPowderById(const RecordList<Powder>& powders,
                                                   const QString& id);

// The one order of the stock list, after a save and after a sync: by `ralColor` in code units
// (upper case before lower case, a prefix first), then by id.
[[nodiscard]] bool powderRalLess(const Powder& a, const Powder& b);
void sortPowdersByRalColor(RecordList<Powder>& powders);

}  // namespace korvina::core
