#pragma once

// The way every stock and supplier change reaches the backend: sent now through the same
// call the replay of its queued entry makes, or queued when the backend cannot be reached.

#include "app/base/json.h"
#include "app/core/app_state_task.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace korvina::core {
class AppState;
struct AppData;
}  // namespace korvina::core

namespace korvina::stock {

// The current company's id; AppError when none is selected.
[[nodiscard]] QString requireCompanyId(const core::AppState& state);

// Sends the change of `type` with `payload` (as core::runOrQueueOfflineOperation), the backend
// action being core::replayOfflineOperation of the same entry. True when it was sent.
QCoro::Task<bool> sendOrQueue(core::AppState& state, QString type, json::object payload);

// Sends or queues the change, then applies `edit` to the local data and writes the data file:
// the lists change only once the backend took the change or it was queued.
QCoro::Task<void> sendThenApply(core::AppState& state, QString type, json::object payload,
                                std::function<void(core::AppData&)> edit);

// `operation` of the state and `value` as a guarded task (core::runAppStateTask).
template <typename Value>
QCoro::Task<std::optional<QString>> guardedTask(
    core::AppState& state, QCoro::Task<void> (*operation)(core::AppState&, Value), Value value) {
    core::AppState* s = &state;
    return core::runAppStateTask(state, [s, operation, value]() { return operation(*s, value); });
}

// The payload of a queued upsert or delete.
[[nodiscard]] json::object upsertPayload(const char* table, json::object row);
[[nodiscard]] json::object deletePayload(const char* table, const QString& id);

}  // namespace korvina::stock
