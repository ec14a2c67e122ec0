#include "app/core/records/business_partner.h"

#include "app/core/records/record_fields.h"

namespace korvina::core {

BusinessPartner businessPartnerFromBackendRow(const json::object& row) {
    (void)readText(row, "id");
    (void)readOptionalText(row, "description");
    return BusinessPartner{
        .name = readText(row, "name"),
        .logoUrl = readText(row, "logo_url", {}),
        .websiteUrl = readText(row, "website_url", {}),
    };
}

}  // namespace korvina::core
