#pragma once

#include "http.h"
#include "pg.h"

#include <QByteArray>

// The REST service's error answers: its JSON shape, and the HTTP status the hosted gateway
// gives each database error by its SQLSTATE.
namespace korvina::localbackend::rest {

// {"code","details","hint","message"}; a 401 also asks for a bearer token.
HttpResponse errorResponse(int status, const QByteArray& code, const QByteArray& message,
                           const QByteArray& details, const QByteArray& hint);

// The status for a SQLSTATE; a few states depend on the message. `anonymous`: the caller has
// the anon role, whom a missing privilege sends to sign in (401) rather than away (403).
int statusForSqlState(const QByteArray& state, const QByteArray& message, bool anonymous);

// The answer to a failed statement. A procedure may choose its status with SQLSTATE PTnnn, or
// status, headers and body with SQLSTATE PGRST and JSON in its message and detail.
HttpResponse databaseErrorResponse(const PgError& error, bool anonymous);

}  // namespace korvina::localbackend::rest
