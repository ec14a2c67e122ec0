#pragma once

#include "app/base/json.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace korvina::core {

class AppState;

// The caller's own backend call for a change.
using BackendAction = std::function<QCoro::Task<void>()>;

// The one gate of every change to the shop's data. Signed in: runs `action` and returns true;
// when it fails because the backend cannot be reached (isConnectionFailure) the change is
// queued instead, and every other failure reaches the caller with nothing queued. While the
// queue still holds changes of this user and company, the change is queued behind them
// without calling `action`, so the replay keeps their order, and a company sync starts to send
// them at once. Signed out, or after a
// connection failure: appends the change to the queue as an entry of the signed-in
// user and current company, sets the offline notice as syncMessage, saves the state and
// returns false. The caller updates its local records in either case.
QCoro::Task<bool> runOrQueueOfflineOperation(AppState& state, QString type, json::object payload,
                                             BackendAction action);

// Writes one record of a company table: through the procedure `save_company_record` for
// orders, customers, powders and quality_issues, else as an upsert merging an existing row.
// Failures reach the caller (BackendError; NoSession without a backend client).
QCoro::Task<void> saveCompanyRecord(AppState& state, QString table, json::object row);

// Deletes the row `id` of a company table and asks for it back: a delete that removed nothing
// (row security filtered it out after a right was withdrawn, or the row is gone) throws
// AppError kNothingDeletedMessage, so it is never taken for done. Other failures reach the
// caller (BackendError; NoSession without a backend client).
QCoro::Task<void> deleteCompanyRecord(AppState& state, QString table, QString id);

// Stores an `orders` row and its `order_items` rows, in at most 5 attempts: when the backend
// refuses the row's `order_number` as taken (isDuplicateOrderNumber), the row gets a fresh
// nextOrderNumber and is sent again. Returns the number as finally stored. A fifth duplicate,
// and any other failure, reach the caller.
QCoro::Task<QString> saveOrderWithRenumbering(AppState& state, json::object orderRow,
                                              json::array itemRows);

// Sends one queued entry to the backend. An entry of an unknown type fails with
// "Nieznana operacja offline: <type>"; one of the wrong shape, or naming a table that is not
// the program's own, fails too. A stored `create_order` gives the local order its final number.
QCoro::Task<void> replayOfflineOperation(AppState& state, json::object entry);

// Sends the queue's entries of the signed-in user and current company, oldest first, each one
// removed and the state saved when it went through; entries queued meanwhile go in the same
// run, other users' and companies' entries stay untouched. When the backend cannot be reached
// (or the session is gone, or the backend has passing trouble, or every number tried for a
// queued order was taken) the replay stops with that failure and the entry stays first. An entry
// the backend refuses for good moves to the kept rejected changes with its Polish message and the
// replay goes on. Does nothing while another replay runs.
QCoro::Task<void> replayPendingOperations(AppState& state);

}  // namespace korvina::core
