#include "app/invoices/screens/settlement_dialogs.h"

#include "app/base/uuid.h"
#include "app/invoices/advance_dialog_model.h"
#include "app/invoices/invoice_actions.h"
#include "app/invoices/invoice_payments.h"
#include "app/invoices/screens/advance_dialog.h"
#include "app/invoices/screens/payment_dialog.h"
#include "app/platform/clock.h"
#include "app/platform/safe_launch.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace korvina::invoices {

namespace {

// Waits for the dialog's save or issue and closes the dialog once it succeeded. The work
// runs up to its first wait at once, so the dialog shows busy while it waits.
template <typename Dialog>
QCoro::Task<void> closeWhenDone(QCoro::Task<bool> work, QPointer<Dialog> dialog,
                                [[maybe_unused]] std::shared_ptr<void> keepModel) {
    if (dialog) dialog->refresh();
    const bool done = co_await std::move(work);
    if (!dialog) co_return;
    if (done) {
        dialog->accept();
    } else {
        dialog->refresh();
    }
}

QCoro::Task<void> reload(const SettlementDialogHooks& hooks) {
    if (!hooks.reloadRegistry) co_return;
    QCoro::Task<void> reloading = hooks.reloadRegistry();
    co_await std::move(reloading);
}

}  // namespace

QCoro::Task<void> showPaymentDialog(QWidget* parent, InvoiceRegistry& registry,
                                    InvoiceDocument document, QList<InvoiceDocument> documents,
                                    SettlementDialogHooks hooks, bool refundUnassigned) {
    const QDateTime now = registry.clock->now();
    auto model = std::make_shared<PaymentDialogModel>(
        std::move(document), documents, refundUnassigned, now.date(), newOperationId(now));
    QPointer<PaymentDialog> dialog = new PaymentDialog(*model, parent);
    InvoiceRegistry* r = &registry;
    QObject::connect(dialog, &PaymentDialog::saveRequested, dialog, [model, r, hooks, dialog] {
        if (model->busy) return;
        launchDetached(closeWhenDone(savePayment(*model, *r, hooks.syncCompany), dialog, model),
                       QStringLiteral("Payment: "));
    });
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog) dialog->deleteLater();
    QCoro::Task<void> reloading = reload(hooks);
    co_await std::move(reloading);
}

QCoro::Task<void> showAdvanceInvoiceDialog(QWidget* parent, InvoiceRegistry& registry,
                                           InvoiceDocument proforma,
                                           QList<InvoiceDocument> documents,
                                           SettlementDialogHooks hooks,
                                           std::optional<QString> advanceId) {
    auto model = std::make_shared<AdvanceDialogModel>(proforma, documents,
                                                      advanceId.value_or(base::generateUuidV4()));
    switch (model->opening()) {
        case AdvanceDialogModel::Opening::PaymentFirst:
            if (hooks.showMessage) hooks.showMessage(model->openingMessage());
            {
                QCoro::Task<void> paying = showPaymentDialog(parent, registry, std::move(proforma),
                                                             std::move(documents), hooks);
                co_await std::move(paying);
            }
            co_return;
        case AdvanceDialogModel::Opening::FullyAdvanced:
            if (hooks.showMessage) hooks.showMessage(model->openingMessage());
            co_return;
        case AdvanceDialogModel::Opening::Open:
            break;
    }
    QPointer<AdvanceDialog> dialog = new AdvanceDialog(*model, parent);
    InvoiceRegistry* r = &registry;
    QObject::connect(dialog, &AdvanceDialog::issueRequested, dialog, [model, r, dialog] {
        if (model->busy || !model->canIssue()) return;
        launchDetached(closeWhenDone(issueAdvance(*model, *r), dialog, model),
                       QStringLiteral("Advance: "));
    });
    dialog->open();
    co_await qCoro(dialog.data(), &QDialog::finished);
    if (dialog) dialog->deleteLater();
    QCoro::Task<void> reloading = reload(hooks);
    co_await std::move(reloading);
}

}  // namespace korvina::invoices
