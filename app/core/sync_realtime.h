#pragma once

#include "app/core/sync.h"

namespace korvina::core {

namespace backend {
class BackendClient;
}

// The channel name of a company: "powder-shop-<companyId>".
[[nodiscard]] QString companyChannelName(const QString& companyId);

// Opens company channels on the client's realtime connection: all changes (schema public) of
// order_items, applicators and coating_runs whose company_id is the company. Dropping the handle
// leaves the channel; the client must outlive every handle.
[[nodiscard]] CompanySyncHooks::OpenChannel realtimeCompanyChannels(backend::BackendClient& client);

}  // namespace korvina::core
