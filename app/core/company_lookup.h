#pragma once

#include "app/base/json.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace korvina::core {

class AppState;

// A company's registered data as the `lookup-company` function gives it; "" for a missing or
// null key.
struct CompanyLookupResult {
    QString name{};
    QString nip{};  // as the service returns it, separators included
    QString regon{};
    QString address{};
    QString status{};
    QString source{};

    friend bool operator==(const CompanyLookupResult&, const CompanyLookupResult&) = default;
};

// Reads the reply object; a key present with a value that is not a text throws JsonError.
[[nodiscard]] CompanyLookupResult companyLookupResultFromJson(const json::object& reply);

// The function's reply body (null when it was not JSON): an object without an `error` (or
// with a null one) is the result; an `error` text fails with that text; anything else fails
// with "Serwer zwrócił nieprawidłową odpowiedź.". Failures are AppError.
[[nodiscard]] CompanyLookupResult readCompanyLookupReply(const json::value& reply);

// Looks the company up by its NIP (only the digits of `nip` are sent). Fails with
// "Podaj prawidłowy, 10-cyfrowy numer NIP." for digits that are no valid NIP and with
// "Zaloguj się, aby pobrać dane firmy." without a session, both before any request; the
// backend client's failures pass unchanged. Changes nothing.
QCoro::Task<CompanyLookupResult> lookupCompanyByNip(AppState& state, QString nip);

// The user's message for a failed lookup. The function's refusal carries its own `error` text,
// which is shown as it stands, whatever the answer's status; another error answer of the
// function is a failed lookup, not a staff-account problem; the rest is the message table's.
[[nodiscard]] QString companyLookupFailureText(const std::exception_ptr& failure);

// The lookup bound to one state, handed to the forms that fill a company from its NIP.
using CompanyLookup = std::function<QCoro::Task<CompanyLookupResult>(QString nip)>;
[[nodiscard]] CompanyLookup lookupCompanyByNipTearOff(AppState& state);

}  // namespace korvina::core
