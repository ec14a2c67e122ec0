#pragma once

#include "app/base/json.h"
#include "app/core/records/record_list.h"

#include <QString>

namespace korvina::core {

// An advertisement of a supplier, shown from the backend's list; kept in memory only.
struct SupplierAd {
    QString id{};
    QString supplierName{};
    QString headline{};
    QString body{};
    QString imageUrl{};
    QString targetUrl{};
    QString buttonLabel = QStringLiteral("Zobacz ofertę");

    friend bool operator==(const SupplierAd&, const SupplierAd&) = default;
};

// A `supplier_advertisements` row; requires id, supplier_name and headline; throws JsonError.
[[nodiscard]] SupplierAd supplierAdFromBackendRow(const json::object& row);

}  // namespace korvina::core
