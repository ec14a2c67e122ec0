#include "app/orders/order_actions.h"

#include "app/core/app_state.h"
#include "app/core/permissions.h"
#include "app/core/typed_numbers.h"
#include "app/orders/client_message_dialog.h"
#include "app/orders/order_action_dialogs.h"
#include "app/orders/order_card.h"
#include "app/orders/order_card_model.h"
#include "app/orders/order_detail_dialog.h"
#include "app/orders/order_dialog_save.h"
#include "app/orders/order_edit_dialog.h"
#include "app/orders/order_label_dialog.h"
#include "app/orders/order_payments.h"
#include "app/orders/order_photos.h"
#include "app/orders/order_stage.h"
#include "app/orders/order_writes.h"
#include "app/orders/photo_gallery.h"
#include "app/orders/protocol_pdf.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/platform/platform_registry.h"
#include "app/platform/safe_launch.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace korvina::orders {

namespace {

QWidget* dialogParent(QWidget* anchor) {
    return anchor ? anchor->window() : nullptr;
}

void launch(QCoro::Task<void>&& task) {
    launchDetached(std::move(task), QStringLiteral("Order action: "));
}

QCoro::Task<void> removeOrder(core::AppState* state, QPointer<QWidget> anchor, core::Order order) {
    QCoro::Task<std::optional<QString>> remove = deleteOrder(*state, order);
    const std::optional<QString> message = co_await std::move(remove);
    if (message) showOrderMessage(anchor, *message);
}

}  // namespace

void saveProtocol(core::AppState& state, const PlatformRegistry& platform, QWidget* anchor,
                  const core::Order& order, ProtocolKind kind) {
    const core::Customer* customer = findCustomer(state.data(), order.customerId);
    if (!customer) return;
    try {
        const QString path =
            saveOrderProtocolPdf(platform.directories(),
                                 protocolShopName(state.company().companyName.value_or(QString())),
                                 *customer, order, kind, state.clock().now().toLocalTime().date());
        showOrderMessage(anchor, QString::fromUtf8(kDocumentSavedPrefix) + path);
    } catch (...) {
        // A missing folder or a failed write ends the protocol without a message of its own.
    }
}

void showOrderMessage(QWidget* anchor, const QString& text) {
    if (!anchor) return;
    QWidget* window = anchor->window();
    auto* label = new QLabel(text, window);
    label->setObjectName(QStringLiteral("orderMessage"));
    label->setWordWrap(true);
    label->setStyleSheet(
        QStringLiteral("background:#171E26;color:white;padding:10px 16px;border-radius:6px;"));
    const int width = std::min(560, std::max(200, window->width() - 32));
    label->setFixedWidth(width);
    label->adjustSize();
    label->move((window->width() - width) / 2,
                std::max(0, window->height() - label->height() - 24));
    label->show();
    label->raise();
    window->setProperty("lastOrderMessage", text);
    QTimer::singleShot(kOrderMessageMs, label, &QObject::deleteLater);
}

OrderDialogSave* attachOrderDialogSave(QDialog* dialog) {
    auto* save = new OrderDialogSave(dialog);
    QObject::connect(save, &OrderDialogSave::saved, dialog, &QDialog::accept);
    QObject::connect(save, &OrderDialogSave::refused, dialog,
                     [dialog](const QString& message) { showOrderMessage(dialog, message); });
    return save;
}

void connectOrderCard(core::AppState& state, const PlatformRegistry& platform, OrderCard* card) {
    core::AppState* s = &state;
    const PlatformRegistry* p = &platform;
    QObject::connect(card, &OrderCard::actionRequested, card, [s, p, card](OrderCardAction action) {
        runOrderMenuAction(*s, *p, card, card->order(), action);
    });
    QObject::connect(card, &OrderCard::stageChosen, card, [s, p, card](core::OrderStatus stage) {
        launch(applyOrderStatusChange(*s, *p, card, card->order(), stage));
    });
}

void runOrderMenuAction(core::AppState& state, const PlatformRegistry& platform, QWidget* anchor,
                        const core::Order& order, OrderCardAction action) {
    switch (action) {
        case OrderCardAction::payment:
            launch(showPaymentDialog(state, anchor, order));
            break;
        case OrderCardAction::settlement:
            showSettlementDialog(state, anchor, order);
            break;
        case OrderCardAction::quality:
            showQualityIssueDialog(state, anchor, order);
            break;
        case OrderCardAction::remove:
            confirmAndDeleteOrder(state, anchor, order);
            break;
        case OrderCardAction::edit:
            showOrderPricingEditor(state, platform, anchor, order);
            break;
        case OrderCardAction::qr: {
            const std::optional<QString> companyId = state.company().companyId;
            if (companyId) showOrderLabelDialog(dialogParent(anchor), platform, order, *companyId);
            break;
        }
        case OrderCardAction::photo:
            launch(addOrderPhoto(state, platform, anchor, order));
            break;
        case OrderCardAction::gallery:
            launch(showOrderGallery(state, anchor, order));
            break;
        case OrderCardAction::cover: {
            // A tile with a photo opens the gallery; an empty one adds a photo, for those who may.
            const OrderPhotoCovers& covers = orderPhotoCovers(state);
            if (covers.localCover(order.id) || covers.coverUrl(order.id))
                launch(showOrderGallery(state, anchor, order));
            else if (core::canEditOrdersOrOwner(state))
                launch(addOrderPhoto(state, platform, anchor, order));
            break;
        }
        case OrderCardAction::element:
            showOrderElementForm(state, anchor, order, std::nullopt);
            break;
        case OrderCardAction::sms:
            sendClientMessage(state, platform, anchor, order);
            break;
        case OrderCardAction::acceptance:
            saveProtocol(state, platform, anchor, order, ProtocolKind::acceptance);
            break;
        case OrderCardAction::release:
            saveProtocol(state, platform, anchor, order, ProtocolKind::release);
            break;
    }
}

QCoro::Task<void> applyOrderStatusChange(core::AppState& state, const PlatformRegistry& platform,
                                         QWidget* anchor, core::Order order,
                                         core::OrderStatus stage) {
    if (stage == order.status) co_return;
    QPointer<QWidget> window = dialogParent(anchor);
    core::AppState* s = &state;
    const PlatformRegistry* p = &platform;
    QCoro::Task<std::optional<QString>> change = changeOrderStatus(state, order.id, stage);
    const std::optional<QString> message = co_await std::move(change);
    if (message) {
        showOrderMessage(window, *message);
        co_return;
    }
    if (!window || s->isDisposed()) co_return;
    const std::optional<core::Order> current = findOrder(*s, order.id);
    if (!current) co_return;
    const StageFollowUp next = stageFollowUp(*current, stage);
    if (next.message) showOrderMessage(window, *next.message);
    if (next.openPayment) {
        QCoro::Task<void> pay = showPaymentDialog(*s, window, *current);
        co_await std::move(pay);
    }
    if (next.openClientMessage) runOrderMenuAction(*s, *p, window, *current, OrderCardAction::sms);
}

QCoro::Task<void> showPaymentDialog(core::AppState& state, QWidget* anchor, core::Order order) {
    QPointer<QWidget> parent = dialogParent(anchor);
    core::AppState* s = &state;
    PaymentEntry entry = PaymentEntry::PaymentDialog;
    try {
        QCoro::Task<PaymentEntry> check = paymentEntryFor(state, order);
        entry = co_await std::move(check);
    } catch (const AppError& e) {
        showOrderMessage(parent, e.userMessage());
        co_return;
    }
    if (!parent) co_return;
    if (entry == PaymentEntry::OrderInvoices) {
        // The payment of an invoiced order is settled on its invoices.
        showOrderMessage(parent,
                         QStringLiteral("Płatność tego zlecenia rozliczysz na jego fakturze."));
        co_return;
    }
    auto* dialog = new OrderPaymentDialog(order, s->clock().now().toLocalTime(), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    OrderDialogSave* save = attachOrderDialogSave(dialog);
    QObject::connect(dialog, &OrderPaymentDialog::saveRequested, dialog, [s, dialog, save, order] {
        if (save->running()) return;
        const double amount = core::readDecimalInput(dialog->paidText());
        const std::optional<QDate> due = dialog->dueDay();
        save->start([s, order, amount, due] { return saveOrderPayment(*s, order, amount, due); });
    });
    dialog->open();
}

void showSettlementDialog(core::AppState& state, QWidget* anchor, const core::Order& order) {
    core::AppState* s = &state;
    auto* dialog = new OrderSettlementDialog(order, state.isBusy(), dialogParent(anchor));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(s, &core::AppState::changed, dialog,
                     [s, dialog] { dialog->setBusy(s->isBusy()); });
    OrderDialogSave* save = attachOrderDialogSave(dialog);
    QObject::connect(
        dialog, &OrderSettlementDialog::saveRequested, dialog, [s, dialog, save, order] {
            if (s->isBusy() || save->running()) return;
            const std::optional<OrderSettlement> settlement = readSettlementForm(dialog->form());
            if (!settlement) return;  // a negative value: the dialog stays as it is
            save->start(
                [s, order, value = *settlement] { return saveOrderSettlement(*s, order, value); });
        });
    dialog->open();
}

void confirmAndDeleteOrder(core::AppState& state, QWidget* anchor, const core::Order& order) {
    core::AppState* s = &state;
    QPointer<QWidget> parent = dialogParent(anchor);
    QDialog* dialog = createOrderDeletionDialog(order, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::accepted, s,
                     [s, parent, order] { launch(removeOrder(s, parent, order)); });
    dialog->open();
}

void showQualityIssueDialog(core::AppState& state, QWidget* anchor, const core::Order& order) {
    core::AppState* s = &state;
    auto* dialog =
        new OrderCorrectionDialog(order, QString::fromUtf8(kIssueRework), dialogParent(anchor));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    OrderDialogSave* save = attachOrderDialogSave(dialog);
    QObject::connect(dialog, &OrderCorrectionDialog::saveRequested, dialog,
                     [s, dialog, save, order] {
                         if (save->running()) return;
                         const QString kind = dialog->kind();
                         const QString description = dialog->description().trimmed();
                         const double powder = core::readDecimalInput(dialog->extraPowderText());
                         const double cost = core::readDecimalInput(dialog->extraCostText());
                         save->start([s, order, kind, description, powder, cost] {
                             return recordQualityIssue(*s, order, kind, description, powder, cost);
                         });
                     });
    dialog->open();
}

}  // namespace korvina::orders
