#pragma once

#include "app/base/json.h"
#include "app/core/records/record_list.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace korvina::core {

// An order of powder sent to a paint supplier.
struct PowderPurchaseOrder {
    QString id{};
    QString supplierId{};
    std::optional<QString> powderId{};  // none: a colour not in stock
    QString ralColor{};
    QString finish{};
    double quantityKg = 0.0;
    QDateTime createdAt{};  // local time
    QString notes{};
    QString status = QStringLiteral("draft");  // "draft" or "sent"

    friend bool operator==(const PowderPurchaseOrder&, const PowderPurchaseOrder&) = default;
};

// Local JSON: id, supplierId, powderId, ralColor, finish, quantityKg, createdAt (UTC ISO-8601),
// notes, status.
[[nodiscard]] json::object powderPurchaseOrderToJson(const PowderPurchaseOrder& order);
// Requires id, supplierId, quantityKg and createdAt; throws JsonError.
[[nodiscard]] PowderPurchaseOrder powderPurchaseOrderFromJson(const json::object& o);
// A `powder_purchase_orders` row, defaults as the local reader; throws JsonError.
[[nodiscard]] PowderPurchaseOrder powderPurchaseOrderFromBackendRow(const json::object& row);
// The `powder_purchase_orders` row: id, company_id, supplier_id, powder_id, ral_color, finish,
// quantity_kg, notes (trimmed), status, created_at (UTC ISO-8601).
[[nodiscard]] json::object powderPurchaseOrderToRow(const PowderPurchaseOrder& order,
                                                    const QString& companyId);

}  // namespace korvina::core
