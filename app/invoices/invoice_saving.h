#pragma once

#include "app/invoices/invoice_document.h"
#include "app/invoices/invoice_registry.h"

#include <qcoro/qcorotask.h>

namespace korvina::invoices {

// Stores the document locally with `pendingSync` true, sends it as the invoice action "issue"
// (`issue`, after validateInvoiceDocument) or "save", and stores and gives the backend's
// version. Refuses "Dokument jest wystawiony. Użyj korekty." when the stored copy is issued.
// A save (not an issue) that cannot reach the backend gives the pending local copy, with
// `offline` set and the notice "Szkic zapisany lokalnie. Wyślij go po odzyskaniu połączenia.";
// every other failure passes on and leaves the pending copy.
[[nodiscard]] QCoro::Task<InvoiceDocument> saveInvoiceDocument(InvoiceRegistry& registry,
                                                               InvoiceDocument document,
                                                               bool issue = false);

}  // namespace korvina::invoices
