#pragma once

#include "app/base/json.h"
#include "app/core/records/record_list.h"

#include <QString>

namespace korvina::core {

// A partner firm shown with its logo; kept in memory only.
struct BusinessPartner {
    QString name{};
    QString logoUrl{};
    QString websiteUrl{};

    friend bool operator==(const BusinessPartner&, const BusinessPartner&) = default;
};

// A `business_partners` row; requires a text `id` (not kept) and `name`; a `description`, when
// present, must be text and is not kept. Throws JsonError.
[[nodiscard]] BusinessPartner businessPartnerFromBackendRow(const json::object& row);

}  // namespace korvina::core
