#pragma once

#include <QString>

namespace korvina::localbackend {

struct FunctionCall;
struct HttpResponse;

// staff-account: activates an employee's invite code once. Creates the staff account (login
// "staff-<code>@<domain>", password "<prefix><code><separator><PIN>", user metadata
// staff_account: true), makes it a member of the invite's company with the invite's role and
// rights, marks the invite used and records the acceptances. Refusals answer with a status
// outside 2xx and {"error": code}: pin_invalid, invite_invalid_or_expired,
// staff_account_exists, or invalid_request / terms_not_accepted / display_name_invalid.
HttpResponse staffAccount(const FunctionCall& call);

// The prefix of staff passwords: the build setting KORVINA_STAFF_PASSWORD_PREFIX, which the
// program is built with too; the environment variable of that name overrides both alike.
QString staffPasswordPrefix();

}  // namespace korvina::localbackend
