#include "app/stock/stock_flows.h"

#include "app/stock/invoice_import_dialogs.h"
#include "app/stock/order_dialogs.h"
#include "app/stock/paint_invoice.h"
#include "app/stock/paint_stock_view.h"
#include "app/stock/paint_suppliers.h"
#include "app/stock/powder_dialogs.h"
#include "app/stock/powder_stock.h"
#include "app/stock/supplier_dialogs.h"
#include "app/ui/modal_dialog.h"

#include "app/core/app_state.h"
#include "app/core/permissions.h"
#include "app/platform/safe_launch.h"
#include "app/ui/ral_picker.h"

namespace korvina::stock {

namespace {

// Deletes a dialog that is still there once its flow is done with it.
template <typename Dialog>
void dispose(const QPointer<Dialog>& dialog) {
    if (dialog) dialog->deleteLater();
}

QCoro::Task<void> pickRalColour(QPointer<PowderFormDialog> dialog) {
    QPointer<ui::RalPickerPage> page = new ui::RalPickerPage(dialog);
    co_await ui::showDialog(page);
    if (page && dialog && page->chosen()) dialog->setRalColour(*page->chosen());
    dispose(page);
}

QCoro::Task<void> savePowderFromDialog(QPointer<PowderFormDialog> dialog, core::AppState& state) {
    if (!dialog || dialog->busy()) co_return;
    dialog->setBusy(true);
    QCoro::Task<PowderFormSaveResult> saving = savePowderForm(state, dialog->form());
    const PowderFormSaveResult result = co_await std::move(saving);
    if (!dialog) co_return;
    dialog->setBusy(false);
    if (result.outcome == PowderFormSave::Saved)
        dialog->accept();
    else if (result.outcome == PowderFormSave::Refused)
        dialog->showMessage(result.message);
}

QCoro::Task<void> bookFromDialog(QPointer<StockMovementDialog> dialog, core::AppState& state,
                                 core::Powder powder, bool delivery) {
    if (!dialog || dialog->busy()) co_return;
    // The stock as the state holds it now, not as when the dialog opened.
    const std::optional<core::Powder> current =
        core::findPowderById(state.data().powders, powder.id);
    dialog->setBusy(true);
    QCoro::Task<std::optional<QString>> booking = bookStockMovement(
        state, current.value_or(powder), delivery, dialog->amountText(), dialog->noteText());
    const std::optional<QString> message = co_await std::move(booking);
    if (!dialog) co_return;
    dialog->setBusy(false);
    if (message)
        dialog->showMessage(*message);
    else
        dialog->accept();
}

}  // namespace

QCoro::Task<void> showPowderForm(Screen screen, core::AppState& state,
                                 std::optional<core::Powder> powder) {
    if (!screen) co_return;
    QPointer<PowderFormDialog> dialog =
        new PowderFormDialog(powderFormFor(powder, core::canViewPricesOrOwner(state)),
                             state.data().paintSuppliers, screen);
    core::AppState* s = &state;
    QObject::connect(dialog, &PowderFormDialog::saveRequested, dialog, [dialog, s] {
        launchDetached(savePowderFromDialog(dialog, *s), QStringLiteral("Powder form: "));
    });
    QObject::connect(dialog, &PowderFormDialog::paletteRequested, dialog, [dialog] {
        launchDetached(pickRalColour(dialog), QStringLiteral("RAL picker: "));
    });
    co_await ui::showDialog(dialog);
    dispose(dialog);
}

QCoro::Task<void> showStockMovementDialog(Screen screen, core::AppState& state, core::Powder powder,
                                          bool delivery) {
    if (!screen) co_return;
    QPointer<StockMovementDialog> dialog = new StockMovementDialog(powder, delivery, screen);
    core::AppState* s = &state;
    QObject::connect(dialog, &StockMovementDialog::saveRequested, dialog,
                     [dialog, s, powder, delivery] {
                         launchDetached(bookFromDialog(dialog, *s, powder, delivery),
                                        QStringLiteral("Stock movement: "));
                     });
    co_await ui::showDialog(dialog);
    dispose(dialog);
}

QCoro::Task<void> showPowderHistoryDialog(Screen screen, core::AppState& state,
                                          core::Powder powder) {
    QList<json::object> rows;
    try {
        QCoro::Task<QList<json::object>> reading = fetchPowderMovements(state, powder.id);
        rows = co_await std::move(reading);
    } catch (...) {
        co_return;
    }
    if (!screen) co_return;
    QList<MovementHistoryRow> shown;
    for (const json::object& row : rows) shown.append(movementHistoryRow(row));
    QPointer<PowderHistoryDialog> dialog =
        new PowderHistoryDialog(powderHistoryTitle(powder), shown, screen);
    co_await ui::showDialog(dialog);
    dispose(dialog);
}

QCoro::Task<void> confirmPowderDeletion(Screen screen, core::AppState& state, core::Powder powder,
                                        Notifier notify) {
    if (!screen) co_return;
    QCoro::Task<bool> asking =
        confirmDeletion(screen, QStringLiteral("Usunąć farbę?"), powderDeleteQuestion(powder));
    if (!co_await std::move(asking)) co_return;
    QCoro::Task<std::optional<QString>> removal = deletePowder(state, powder);
    const std::optional<QString> message = co_await std::move(removal);
    if (message && screen) notify(*message);
}

QCoro::Task<void> showPaintSupplierEditor(Screen screen, core::AppState& state,
                                          std::optional<core::PaintSupplier> supplier,
                                          core::CompanyLookup lookup, Notifier notify) {
    if (!screen) co_return;
    QPointer<PaintSupplierEditorDialog> dialog =
        new PaintSupplierEditorDialog(PaintSupplierEditor(std::move(supplier)), screen);
    QObject::connect(dialog, &PaintSupplierEditorDialog::lookupRequested, dialog, [dialog, lookup] {
        if (!dialog || !lookup || dialog->editor().lookupInProgress) return;
        launchDetached(lookUpPaintSupplier(
                           lookup, &dialog->editor(), [dialog] { return !dialog.isNull(); },
                           [dialog] {
                               if (dialog) dialog->pushFields();
                           }),
                       QStringLiteral("Supplier lookup: "));
    });
    const int answer = co_await ui::showDialog(dialog);
    if (!dialog || answer != QDialog::Accepted) {
        dispose(dialog);
        co_return;
    }
    PaintSupplierEditor editor = dialog->editor();
    dispose(dialog);
    QCoro::Task<std::optional<QString>> saving = saveEditedPaintSupplier(state, std::move(editor));
    const std::optional<QString> message = co_await std::move(saving);
    if (message && screen) notify(*message);
}

QCoro::Task<void> showPaintSuppliersDialog(Screen screen, core::AppState& state,
                                           core::CompanyLookup lookup, Notifier notify) {
    if (!screen) co_return;
    QPointer<PaintSuppliersDialog> dialog =
        new PaintSuppliersDialog(state, core::canManageInventoryOrOwner(state), screen);
    core::AppState* s = &state;
    QObject::connect(dialog, &PaintSuppliersDialog::editRequested, dialog,
                     [dialog, s, lookup, notify](const core::PaintSupplier& supplier) {
                         launchDetached(
                             showPaintSupplierEditor(dialog.data(), *s, supplier, lookup, notify),
                             QStringLiteral("Supplier editor: "));
                     });
    QObject::connect(
        dialog, &PaintSuppliersDialog::addRequested, dialog, [dialog, s, lookup, notify] {
            launchDetached(showPaintSupplierEditor(dialog.data(), *s, std::nullopt, lookup, notify),
                           QStringLiteral("Supplier editor: "));
        });
    QObject::connect(dialog, &PaintSuppliersDialog::deleteRequested, dialog,
                     [s](const core::PaintSupplier& supplier) {
                         // Reported nowhere: a failed deletion leaves the row in the list.
                         launchDetached(
                             [](core::AppState& st, core::PaintSupplier sup) -> QCoro::Task<void> {
                                 QCoro::Task<std::optional<QString>> removal =
                                     deletePaintSupplier(st, sup);
                                 co_await std::move(removal);
                             }(*s, supplier),
                             QStringLiteral("Supplier delete: "));
                     });
    co_await ui::showDialog(dialog);
    dispose(dialog);
}

QCoro::Task<void> orderPaintFromSupplierFlow(Screen screen, core::AppState& state,
                                             core::PaintSupplier supplier, bool byEmail,
                                             UrlLauncher* launcher, Notifier notify) {
    if (!screen || !launcher) co_return;
    const core::RecordList<core::Powder> powders = state.data().powders;
    QPointer<PaintOrderDialog> dialog =
        new PaintOrderDialog(newPaintOrderDraft(powders), powders, supplier, byEmail, screen);
    QObject::connect(dialog, &PaintOrderDialog::customColourRequested, dialog, [dialog] {
        launchDetached(
            [](QPointer<PaintOrderDialog> order) -> QCoro::Task<void> {
                QPointer<CustomRalColourDialog> custom = new CustomRalColourDialog(order);
                co_await ui::showDialog(custom);
                if (custom && order && custom->result()) order->addExtraColour(*custom->result());
                dispose(custom);
            }(dialog),
            QStringLiteral("Custom colour: "));
    });
    const int answer = co_await ui::showDialog(dialog);
    if (!dialog || answer != QDialog::Accepted) {
        dispose(dialog);
        co_return;
    }
    PaintOrderDraft draft = dialog->draft();
    dispose(dialog);
    QCoro::Task<PaintOrderOutcome> ordering =
        orderPaintFromSupplier(state, std::move(supplier), std::move(draft), byEmail, *launcher);
    const PaintOrderOutcome outcome = co_await std::move(ordering);
    if (outcome.inputError && screen) notify(*outcome.inputError);
}

QCoro::Task<void> orderSinglePowderFlow(Screen screen, core::AppState& state, core::Powder powder,
                                        core::CompanyLookup lookup, Notifier notify) {
    if (!screen) co_return;
    if (state.data().paintSuppliers.isEmpty()) {
        QCoro::Task<void> listing = showPaintSuppliersDialog(screen, state, lookup, notify);
        co_await std::move(listing);
        if (!screen || state.data().paintSuppliers.isEmpty()) co_return;
    }
    QPointer<SinglePowderOrderDialog> dialog =
        new SinglePowderOrderDialog(powder, state.data().paintSuppliers, screen);
    const int answer = co_await ui::showDialog(dialog);
    if (!dialog || answer != QDialog::Accepted) {
        dispose(dialog);
        co_return;
    }
    const QString supplierId = dialog->supplierId();
    const QString quantity = dialog->quantityText();
    const QString notes = dialog->notes();
    dispose(dialog);
    QCoro::Task<SinglePowderOrderOutcome> ordering =
        orderSinglePowder(state, std::move(powder), supplierId, quantity, notes);
    const SinglePowderOrderOutcome outcome = co_await std::move(ordering);
    if (outcome.inputError && screen) notify(*outcome.inputError);
}

QCoro::Task<void> importPaintInvoice(Screen screen, core::AppState& state, FileDialogs* dialogs,
                                     QString tempDir, Notifier notify) {
    if (!screen || !dialogs) co_return;
    QCoro::Task<InvoiceReadOutcome> reading = pickPaintInvoiceText(*dialogs, tempDir);
    const InvoiceReadOutcome read = co_await std::move(reading);
    if (read.error) {
        if (screen) notify(*read.error);
        co_return;
    }
    if (!read.invoice || !screen) co_return;
    PaintInvoiceText invoice = *read.invoice;
    QList<ParsedPaintLine> lines = parsePaintInvoiceText(invoice.text);
    if (lines.isEmpty()) {
        QPointer<InvoiceTextCorrectionDialog> correction =
            new InvoiceTextCorrectionDialog(invoice.text, screen);
        const int answer = co_await ui::showDialog(correction);
        if (!correction || answer != QDialog::Accepted) {
            dispose(correction);
            co_return;
        }
        invoice.text = correction->text();
        dispose(correction);
        lines = parsePaintInvoiceText(invoice.text);
        if (lines.isEmpty()) {
            if (screen) notify(kNoLinesAgainMessage);
            co_return;
        }
    }
    if (!screen) co_return;
    QPointer<PaintInvoiceReviewDialog> dialog = new PaintInvoiceReviewDialog(
        paintInvoiceReviewFor(invoice, lines, core::canViewPricesOrOwner(state)),
        state.data().powders, screen);
    const int answer = co_await ui::showDialog(dialog);
    if (!dialog || answer != QDialog::Accepted) {
        dispose(dialog);
        co_return;
    }
    PaintInvoiceReview review = dialog->review();
    dispose(dialog);
    QCoro::Task<InvoiceImportResult> importing = importPaintInvoiceReview(state, std::move(review));
    const InvoiceImportResult result = co_await std::move(importing);
    if (!screen) co_return;
    notify(result.errors.isEmpty() ? result.message : result.errors.join(QLatin1Char('\n')));
}

QCoro::Task<void> showWorkshopSupplierEditor(Screen screen, core::AppState& state,
                                             std::optional<core::WorkshopSupplier> supplier,
                                             Notifier notify) {
    if (!screen) co_return;
    QPointer<WorkshopSupplierEditorDialog> dialog =
        new WorkshopSupplierEditorDialog(std::move(supplier), screen);
    const int answer = co_await ui::showDialog(dialog);
    if (!dialog || answer != QDialog::Accepted) {
        dispose(dialog);
        co_return;
    }
    const core::WorkshopSupplier stored =
        workshopSupplierFromForm(dialog->form(), dialog->edited());
    dispose(dialog);
    QCoro::Task<std::optional<QString>> saving = saveWorkshopSupplier(state, stored);
    const std::optional<QString> message = co_await std::move(saving);
    if (screen) notify(message.value_or(kSupplierSavedMessage));
}

QCoro::Task<void> confirmWorkshopSupplierDeletion(Screen screen, core::AppState& state,
                                                  core::WorkshopSupplier supplier) {
    if (!screen) co_return;
    QCoro::Task<bool> asking = confirmDeletion(screen, QStringLiteral("Usunąć dostawcę?"),
                                               workshopSupplierDeleteQuestion(supplier));
    if (!co_await std::move(asking)) co_return;
    // Its message stays in the state's last error.
    QCoro::Task<std::optional<QString>> removal = deleteWorkshopSupplier(state, supplier);
    co_await std::move(removal);
}

}  // namespace korvina::stock
