#pragma once

// The way every stock and supplier change reaches the backend: sent now through the same
// call the replay of its queued entry makes, or queued when the backend cannot be reached.

#include "app/base/json.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace korvina::core {
class AppState;
}

namespace korvina::stock {

// The current company's id; AppError when none is selected.
[[nodiscard]] QString requireCompanyId(const core::AppState& state);

// Sends the change of `type` with `payload` (as core::runOrQueueOfflineOperation), the backend
// action being core::replayOfflineOperation of the same entry. True when it was sent.
QCoro::Task<bool> sendOrQueue(core::AppState& state, QString type, json::object payload);

// The payload of a queued upsert or delete.
[[nodiscard]] json::object upsertPayload(const char* table, json::object row);
[[nodiscard]] json::object deletePayload(const char* table, const QString& id);

}  // namespace korvina::stock
