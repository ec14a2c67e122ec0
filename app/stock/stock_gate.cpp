#include "app/stock/stock_gate.h"

#include "app/core/app_state.h"
#include "app/core/data_file.h"
#include "app/core/offline_queue.h"
#include "app/platform/app_error.h"

namespace korvina::stock {

QString requireCompanyId(const core::AppState& state) {
    const std::optional<QString>& id = state.company().companyId;
    if (!id || id->isEmpty())
        throw AppError(QStringLiteral("Najpierw wybierz lakiernię."),
                       QStringLiteral("no company selected"));
    return *id;
}

QCoro::Task<bool> sendOrQueue(core::AppState& state, QString type, json::object payload) {
    json::object entry{{"type", base::toJsonString(type)}, {"payload", payload}};
    core::AppState* s = &state;
    // Not a coroutine itself: the entry is handed by value to the replay's own frame.
    core::BackendAction action = [s, entry]() { return core::replayOfflineOperation(*s, entry); };
    QCoro::Task<bool> gate =
        core::runOrQueueOfflineOperation(state, type, std::move(payload), std::move(action));
    co_return co_await std::move(gate);
}

QCoro::Task<void> sendThenApply(core::AppState& state, QString type, json::object payload,
                                std::function<void(core::AppData&)> edit) {
    QCoro::Task<bool> sent = sendOrQueue(state, std::move(type), std::move(payload));
    co_await std::move(sent);
    state.change(edit);
    QCoro::Task<void> saved = core::saveAppStateToDataFile(state);
    co_await std::move(saved);
}

json::object upsertPayload(const char* table, json::object row) {
    return json::object{{"table", table}, {"data", std::move(row)}};
}

json::object deletePayload(const char* table, const QString& id) {
    return json::object{{"table", table}, {"id", base::toJsonString(id)}};
}

}  // namespace korvina::stock
