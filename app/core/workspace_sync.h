#pragma once

#include "app/base/json.h"
#include "app/core/workspace_record.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace korvina::core {

class ProductionWorkspace;

// At most this many changes go in one save request, and this many rows come in one page.
inline constexpr int kWorkspaceFlightSize = 50;
inline constexpr int kWorkspacePageSize = 500;

// Brings the workspace and the backend's production records into agreement: asks for the
// rights, pushes pending changes in flights of 50 (the flight is saved before it is sent, so
// a repeat after a failure or restart carries the same request id), pulls every record in
// pages of 500 by id (local changes win until accepted) and the latest line readings. Never
// fails: a failure leaves the local records and pending ids as they are and sets the
// workspace's last error. A call while a sync runs waits for that sync. Replies that arrive
// after the company or user changed are ignored.
QCoro::Task<void> syncProductionWorkspace(ProductionWorkspace& workspace);

// The local edit every change of a production record goes through (the production centre
// checks the rights first): keeps the stored revision (0 for a new id), counts the
// generation up (1 for a new id), marks the id pending, clears the last error, notifies,
// saves and, when signed in, starts a sync. Returns the stored record.
WorkspaceRecord storeLocalWorkspaceRecord(ProductionWorkspace& workspace, QString id, QString kind,
                                          json::object data);
// The same local edit without the save and the sync, for a caller that awaits the save itself
// (so that a failed write reaches it) and starts the sync after.
WorkspaceRecord putLocalWorkspaceRecord(ProductionWorkspace& workspace, QString id, QString kind,
                                        json::object data);

// Forgets the local changes (pending ids and the flight), saves and syncs, which brings back
// the backend's version of every record.
QCoro::Task<void> discardPendingWorkspaceChanges(ProductionWorkspace& workspace);

}  // namespace korvina::core
