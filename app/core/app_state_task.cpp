#include "app/core/app_state_task.h"

#include "app/core/app_state.h"
#include "app/core/error_messages.h"
#include "app/platform/diagnostic_log.h"

namespace korvina::core {

QCoro::Task<std::optional<QString>> runAppStateTask(AppState& state,
                                                    std::function<QCoro::Task<void>()> action) {
    state.beginGuardedTask();
    std::exception_ptr failure;
    try {
        QCoro::Task<void> running = action();
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        state.endGuardedTask();
        co_return std::nullopt;
    }
    FailureMessage mapped;
    try {
        mapped = messageForFailure(describeFailure(failure));
    } catch (...) {
        state.endGuardedTask();
        throw;
    }
    if (mapped.logLine) logDiagnostic(*mapped.logLine);
    state.endGuardedTask(mapped.message);
    co_return mapped.message;
}

}  // namespace korvina::core
