#pragma once

#include "app/base/json.h"
#include "app/core/records/record_list.h"

#include <QString>

namespace korvina::core {

// A spray gun of the shop. `model` holds maker and model in one text ("Wagner Sprint XE").
struct Applicator {
    QString id{};
    QString name{};
    QString model{};
    QString notes{};
    QString serviceContactName{};
    QString serviceContactPhone{};

    friend bool operator==(const Applicator&, const Applicator&) = default;
};

// Local JSON: id, name, model, notes, serviceContactName, serviceContactPhone.
[[nodiscard]] json::object applicatorToJson(const Applicator& applicator);
// Requires id, name and model; throws JsonError.
[[nodiscard]] Applicator applicatorFromJson(const json::object& o);
// An `applicators` row; requires id and name. The model is the row's `manufacturer` and `model`
// joined with one space, null or empty parts left out. Throws JsonError.
[[nodiscard]] Applicator applicatorFromBackendRow(const json::object& row);
// The `applicators` row: id, company_id, name, manufacturer, model, notes, service_contact_name,
// service_contact_phone. The maker already lives in `model`, so `manufacturer` is written as
// null: reading the row back gives the same model instead of prefixing the maker again.
[[nodiscard]] json::object applicatorToRow(const Applicator& applicator, const QString& companyId);

}  // namespace korvina::core
