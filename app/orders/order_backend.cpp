#include "app/orders/order_backend.h"

#include "app/core/app_state.h"
#include "app/core/backend/rest_query.h"
#include "app/core/offline_queue.h"
#include "app/orders/order_writes.h"
#include "app/platform/app_error.h"

namespace korvina::orders::detail {

QString requireCompanyId(const core::AppState& state) {
    const auto& id = state.company().companyId;
    if (!id || id->isEmpty()) throw AppError(QString::fromUtf8(kNoCompanySelected));
    return *id;
}

core::backend::BackendClient* backendClient(const core::AppState& state) {
    core::backend::BackendClient* client = state.backendClient();
    if (!client) {
        throw core::backend::BackendError::noSession(core::backend::Service::Rest);
    }
    return client;
}

QCoro::Task<void> callProcedure(core::backend::BackendClient* client, std::string name,
                                json::object args) {
    QCoro::Task<json::value> call = client->rpc(name, std::move(args));
    co_await std::move(call);
}

QCoro::Task<void> upsertRows(core::backend::BackendClient* client, std::string table,
                             json::array rows) {
    core::backend::Query query = core::backend::Query::from(table);
    query.upsert(std::move(rows));
    QCoro::Task<core::backend::RestResult> call = client->execute(query);
    co_await std::move(call);
}

std::function<QCoro::Task<void>()> procedureAction(const core::AppState& state, std::string name,
                                                   json::object args) {
    const core::AppState* s = &state;
    return [s, name = std::move(name), args = std::move(args)]() {
        return callProcedure(backendClient(*s), name, args);
    };
}

QCoro::Task<bool> sendOrQueue(core::AppState& state, QString type, json::object payload,
                              std::function<QCoro::Task<void>()> action) {
    QCoro::Task<bool> gate = core::runOrQueueOfflineOperation(
        state, std::move(type), std::move(payload), std::move(action));
    co_return co_await std::move(gate);
}

}  // namespace korvina::orders::detail
