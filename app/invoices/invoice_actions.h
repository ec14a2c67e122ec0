#pragma once

#include "app/base/json.h"
#include "app/invoices/invoice_registry.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

namespace korvina::invoices {

// "<microseconds since the epoch>-<random 0..4294967295>", both in decimal; the random part
// from the system's secure source, like generateUuidV4.
[[nodiscard]] QString newOperationId(const QDateTime& now);

// The request map of an invoice action: company, operation, action, data, in that order.
[[nodiscard]] json::object invoiceActionRequest(const QString& companyId, const QString& operation,
                                                const QString& action, json::object data);

// Sends one invoice action ("save", "issue", "payment", "settings", "delete", "import",
// "amend_before_ksef") under the registry's action lock and gives the backend's answer.
// A journal left behind is sent first and the new action then fails with "Odzyskano poprzedni
// zapis. Odśwież dokument przed kolejną zmianą." without being sent. Otherwise the request is
// written whole to the journal (atomically) before it is sent; the journal goes on success
// (which also clears `offline`) and on a refusal of the backend, and stays when the outcome
// is unknown. Failures pass on unchanged. `operation` empty: a new newOperationId.
[[nodiscard]] QCoro::Task<json::object> runInvoiceAction(InvoiceRegistry& registry, QString action,
                                                         json::object data, QString operation = {});

}  // namespace korvina::invoices
