#pragma once

#include "app/base/json.h"
#include "app/invoices/invoice_document.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvina::invoices {

// Why a document lies outside what the FA(3) test export writes (an ordinary domestic sale
// at 23, 8 or 5 % as an issued, synced VAT, advance or final invoice), one Polish sentence
// per problem, each once, in the order the rules find them. Empty: the document may be
// exported. Raises nothing.
[[nodiscard]] QStringList checkFa3Export(const InvoiceDocument& document);

// The checks and the writer must look at the same things, so both take them from here.

// The payments the export counts, in the document's order: none for a correction; else every
// entry but offsets, whole amounts below 1 and those dated after the issue date.
[[nodiscard]] QList<json::object> fa3CountedPayments(const InvoiceDocument& document);
// The lines an advance or final invoice writes from its contract; none for other kinds.
// Throws base::JsonError when they cannot be read.
[[nodiscard]] QList<InvoiceLine> fa3ContractLines(const InvoiceDocument& document);
// The party's tax number as the NIP check reads it: its digits only ("PL 123-456-32-18"
// gives "1234563218"); "" when it has none.
[[nodiscard]] QString fa3TaxNumber(const json::object& party);
// The account as written: every whitespace character removed.
[[nodiscard]] QString fa3BankAccount(const InvoiceDocument& document);
// `recipientName` and `recipientAddress` of the extras, trimmed; "" when absent.
[[nodiscard]] QString fa3RecipientName(const InvoiceDocument& document);
[[nodiscard]] QString fa3RecipientAddress(const InvoiceDocument& document);

}  // namespace korvina::invoices
