#pragma once

#include "app/core/backend/realtime_client.h"
#include "app/core/backend_link.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace korvina::core::backend {

// The filters of the company's change channel: every change of order_items, applicators and
// coating_runs (schema public) whose company_id is the company.
[[nodiscard]] QList<PostgresChangesFilter> companyChangeFilters(const QString& companyId);

// Opens and subscribes the channel "powder-shop-<companyId>" with companyChangeFilters;
// `onChange` runs for every change it reports (the rows themselves are not read). Destroying
// the handle removes the channel from the client.
[[nodiscard]] std::unique_ptr<CompanyChannel> openCompanyChannel(RealtimeClient& client,
                                                                 const QString& companyId,
                                                                 std::function<void()> onChange);

}  // namespace korvina::core::backend
