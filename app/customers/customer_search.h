#pragma once

#include "app/core/records/customer.h"

#include <QList>
#include <QString>

namespace korvina::customers {

// The customer page's match: the trimmed, lower-cased query is found in the name, or (for a
// query of digits, blanks and "-" with at least one digit) its digits in the NIP's digits, or in
// the phone as stored, or in the e-mail. An empty query matches everyone.
[[nodiscard]] bool customerMatchesSearch(const core::Customer& customer, const QString& query);
[[nodiscard]] core::RecordList<core::Customer> searchCustomers(
    const core::RecordList<core::Customer>& customers, const QString& query);

// The second line of a customer row: phone, e-mail and "NIP …", the empty ones left out,
// joined with " • ".
[[nodiscard]] QString customerSearchSubtitle(const core::Customer& customer);

}  // namespace korvina::customers
