#pragma once

#include "app/invoices/invoice_document.h"
#include "app/invoices/invoice_registry.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace korvina::invoices {

// What the invoices screen lends the dialogs: the company reload, the registry reload after
// every close, and its 4-second note.
struct SettlementDialogHooks {
    std::function<QCoro::Task<void>()> syncCompany;
    std::function<QCoro::Task<void>()> reloadRegistry;
    std::function<void(const QString&)> showMessage;
};

// Opens the payment or refund dialog over `parent` and waits until it closes; the registry
// is reloaded afterwards, saved or not. The registry must outlive it.
[[nodiscard]] QCoro::Task<void> showPaymentDialog(QWidget* parent, InvoiceRegistry& registry,
                                                  InvoiceDocument document,
                                                  QList<InvoiceDocument> documents,
                                                  SettlementDialogHooks hooks,
                                                  bool refundUnassigned = false);

// Opens the advance dialog for the proforma (replacing the draft `advanceId` when given), or
// explains why not: without money to assign it says so and opens the payment dialog.
[[nodiscard]] QCoro::Task<void> showAdvanceInvoiceDialog(QWidget* parent, InvoiceRegistry& registry,
                                                         InvoiceDocument proforma,
                                                         QList<InvoiceDocument> documents,
                                                         SettlementDialogHooks hooks,
                                                         std::optional<QString> advanceId = {});

}  // namespace korvina::invoices
