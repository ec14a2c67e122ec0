#pragma once

#include <QString>

#include <exception>

namespace korvina::invoices {

// The one Polish sentence an invoice screen shows for a failure, first match wins:
// the program's own refusal (AppError) passes through; a backend that could not be reached
// (refused, reset, host lookup, time-out, TLS or other transport failure) gets the offline
// sentence; a backend answer by its code: "P0001" its own message, "42501" the owner-only
// sentence, "23505" the taken-number sentence; anything else the general sentence.
// Never throws.
[[nodiscard]] QString mapInvoiceErrorMessage(const std::exception_ptr& failure);

}  // namespace korvina::invoices
