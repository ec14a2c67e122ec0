#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace korvina::core {

class AppState;

// Runs a state operation whose failure the user must see. While it runs the state is busy
// (overlapping tasks are counted); at its start lastError and lastNotice are cleared. Returns
// nothing on success (a notice the action set stays), else the Polish message of the failure
// (messageForFailure), which also becomes lastError. Never rethrows the action's failure.
QCoro::Task<std::optional<QString>> runAppStateTask(AppState& state,
                                                    std::function<QCoro::Task<void>()> action);

}  // namespace korvina::core
