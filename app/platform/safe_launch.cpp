#include "app/platform/safe_launch.h"

#include "app/platform/diagnostic_log.h"

namespace korvina {
namespace {

QCoro::Task<void> guarded(QCoro::Task<void> task, QString logPrefix,
                          std::function<void(std::exception_ptr)> onError) {
    std::exception_ptr failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logDiagnosticError(logPrefix, failure);
        if (onError) {
            try {
                onError(failure);
            } catch (...) {
                logDiagnostic(logPrefix + QStringLiteral("error handler failed"));
            }
        }
    }
}

}  // namespace

void launchDetached(QCoro::Task<void>&& task, const QString& logPrefix,
                    std::function<void(std::exception_ptr)> onError) {
    // QCoro tasks run eagerly; dropping the wrapper leaves the frame to finish on its own.
    guarded(std::move(task), logPrefix, std::move(onError));
}

}  // namespace korvina
