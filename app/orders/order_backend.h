#pragma once

// What the order writes share on their way to the backend: the company they write for, the
// backend client, and remote actions as free coroutines taking their arguments by value (a
// capturing coroutine lambda would die before its coroutine ends).

#include "app/base/json.h"
#include "app/core/backend/backend_client.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <string>

namespace korvina::core {
class AppState;
}

namespace korvina::orders::detail {

// The current company's id; AppError when none is selected.
[[nodiscard]] QString requireCompanyId(const core::AppState& state);
// The state's backend client; AppError (no connection) when there is none.
[[nodiscard]] core::backend::BackendClient* backendClient(const core::AppState& state);

// Remote actions.
QCoro::Task<void> callProcedure(core::backend::BackendClient* client, std::string name,
                                json::object args);
QCoro::Task<void> upsertRows(core::backend::BackendClient* client, std::string table,
                             json::array rows);

// The action of a procedure call with these arguments, for the offline gate.
[[nodiscard]] std::function<QCoro::Task<void>()> procedureAction(const core::AppState& state,
                                                                 std::string name,
                                                                 json::object args);

// Sends or queues through the offline gate.
QCoro::Task<bool> sendOrQueue(core::AppState& state, QString type, json::object payload,
                              std::function<QCoro::Task<void>()> action);

}  // namespace korvina::orders::detail
