#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace korvina {

// Starts a coroutine that nobody awaits. Whatever it throws is caught and logged with
// `logPrefix`; nothing escapes into the event loop. `onError`, when given, also receives it.
void launchDetached(QCoro::Task<void>&& task, const QString& logPrefix,
                    std::function<void(std::exception_ptr)> onError = {});

}  // namespace korvina
