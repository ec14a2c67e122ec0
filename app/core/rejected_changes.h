#pragma once

#include "app/core/app_data.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace korvina::core {

class AppState;

// One queued change the backend refused, as the refused-changes list shows it.
struct RejectedChange {
    QString id;
    // What it was: the kind of change and, where the data names it, the order number, the
    // customer's name or the powder ("Zmiana zlecenia ZL/2026/0001").
    QString what;
    // When it was refused, local time; invalid when the entry does not say.
    QDateTime rejectedAt;
    // The backend's reason, in Polish, as kept with the entry.
    QString message;
};

// The refused changes of `data`, oldest first, each described with the records `data` holds.
[[nodiscard]] QList<RejectedChange> rejectedChanges(const AppData& data);

// The change as one text to copy: what, when and why, one per line.
[[nodiscard]] QString rejectedChangeText(const RejectedChange& change);

// The question asked before a refused change is discarded; it names the change.
[[nodiscard]] QString discardRejectedChangeQuestion(const RejectedChange& change);

// Puts the refused change `id` back at the end of the queue, as it was queued (without its
// refusal), and saves; the next sync sends it again. Nothing happens for an unknown id.
QCoro::Task<void> retryRejectedChange(AppState& state, QString id);

// Removes the refused change `id` for good and saves. Nothing happens for an unknown id.
QCoro::Task<void> discardRejectedChange(AppState& state, QString id);

}  // namespace korvina::core
