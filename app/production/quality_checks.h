#pragma once

#include "app/core/workspace_record.h"

#include <QList>
#include <QString>

namespace korvina::production {

// The check that decides whether a batch may be released: of the quality records whose
// `batchId` is `batchId`, the one with the greatest `checkedAt` text. Checks of the same
// `checkedAt` are ordered by a rule that does not depend on the order the records are held
// in (which a sync changes): one that is not "accepted" counts as later than an "accepted"
// one, so the batch waits until no check of that moment holds it back; among the rest the
// greater record id counts as later. None when the batch has no check.
[[nodiscard]] const core::WorkspaceRecord* latestBatchCheck(
    const QList<core::WorkspaceRecord>& checks, const QString& batchId);

// True when the latest check of the batch (above) is "accepted".
[[nodiscard]] bool batchCheckAccepted(const QList<core::WorkspaceRecord>& checks,
                                      const QString& batchId);

}  // namespace korvina::production
