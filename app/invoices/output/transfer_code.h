#pragma once

#include "app/invoices/invoice_document.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace korvina::invoices {

// Money still to be paid on the document: its gross total (documentGrossMinor) minus every
// payment's signed amount, offsets and refunds included. Throws base::JsonError for a payment
// without an integer amount.
[[nodiscard]] std::int64_t invoiceBalanceMinor(const InvoiceDocument& document);

// `extras.mpp` is true: the document is paid under the split-payment mechanism.
[[nodiscard]] bool isSplitPayment(const InvoiceDocument& document);

// The text of the 2D code Polish banking apps read to fill in a domestic transfer:
// "<NIP>|PL|<26 digits>|<grosze, at least 6 digits>|<name ≤ 20>|<number ≤ 32>|||".
// Only for an issued PLN document, not converted, with a balance above 0 and below
// 10000000000 grosze, paid by "Przelew", outside split payment, with a valid account, a
// number and a valid seller NIP, whose 10 digits are the first field; none otherwise.
[[nodiscard]] std::optional<QString> paymentTransferCode(const InvoiceDocument& document);

}  // namespace korvina::invoices
