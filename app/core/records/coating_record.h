#pragma once

#include "app/base/json.h"
#include "app/core/records/record_list.h"

#include <QDateTime>
#include <QString>

namespace korvina::core {

// One painting run booked against an order.
struct CoatingRecord {
    QString orderId{};
    QDateTime createdAt{};  // local time
    double areaM2 = 0.0;
    double powderUsedKg = 0.0;

    friend bool operator==(const CoatingRecord&, const CoatingRecord&) = default;
};

// Local JSON: orderId, createdAt (UTC ISO-8601), areaM2, powderUsedKg.
[[nodiscard]] json::object coatingRecordToJson(const CoatingRecord& record);
// Requires all four fields; throws JsonError.
[[nodiscard]] CoatingRecord coatingRecordFromJson(const json::object& o);
// A `coating_runs` row; requires order_id and created_at, area and powder default to 0; throws
// JsonError.
[[nodiscard]] CoatingRecord coatingRecordFromBackendRow(const json::object& row);

}  // namespace korvina::core
