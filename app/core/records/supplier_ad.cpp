/*
 * Builds an advertisement from a backend row, with a fallback for the fields that may be missing.
 */
#include "app/core/records/supplier_ad.h"

#include "app/core/records/record_fields.h"

namespace korvina::core {

SupplierAd supplierAdFromBackendRow(const json::object& row) {
    // Naming buttonLabel here replaces the struct's own default, so the same text is repeated;
    // change both together.
    return SupplierAd{
        .id = readText(row, "id"),
        .supplierName = readText(row, "supplier_name"),
        .headline = readText(row, "headline"),
        .body = readText(row, "body", {}),
        .imageUrl = readText(row, "image_url", {}),
        .targetUrl = readText(row, "target_url", {}),
        .buttonLabel = readText(row, "button_label", QStringLiteral("Zobacz ofertę")),
    };
}

}  // namespace korvina::core
