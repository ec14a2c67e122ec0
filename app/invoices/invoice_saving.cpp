#include "app/invoices/invoice_saving.h"

#include "app/core/backend/backend_error.h"
#include "app/invoices/invoice_actions.h"
#include "app/invoices/invoice_checks.h"
#include "app/platform/app_error.h"

namespace korvina::invoices {

QCoro::Task<InvoiceDocument> saveInvoiceDocument(InvoiceRegistry& registry,
                                                 InvoiceDocument document, bool issue) {
    if (issue) validateInvoiceDocument(document);
    for (const auto& stored : loadInvoiceRegistryDocuments(registry)) {
        if (stored.id == document.id && stored.state == QLatin1String("issued"))
            throw AppError(QStringLiteral("Dokument jest wystawiony. Użyj korekty."));
    }

    document.pendingSync = true;
    QCoro::Task<InvoiceDocument> storing = saveInvoiceDraftLocally(registry, document);
    const InvoiceDocument pending = co_await std::move(storing);

    InvoiceDocument sent = pending;
    sent.pendingSync = false;
    try {
        QCoro::Task<json::object> sending =
            runInvoiceAction(registry, issue ? QStringLiteral("issue") : QStringLiteral("save"),
                             invoiceDocumentToJson(sent));
        const json::object answer = co_await std::move(sending);
        const InvoiceDocument confirmed = invoiceDocumentFromJson(answer);
        QCoro::Task<void> keeping = upsertInvoiceIfNewer(registry, confirmed);
        co_await std::move(keeping);
        co_return confirmed;
    } catch (...) {
        if (issue || !core::backend::isConnectionError(std::current_exception())) throw;
    }
    registry.offline = true;
    registry.notice =
        QStringLiteral("Szkic zapisany lokalnie. Wyślij go po odzyskaniu połączenia.");
    co_return pending;
}

}  // namespace korvina::invoices
