#include "app/orders/order_entry_section.h"

#include "app/core/app_state.h"
#include "app/core/permissions.h"
#include "app/orders/client_order_start.h"
#include "app/orders/new_order_dialog.h"
#include "app/orders/order_actions.h"
#include "app/orders/order_code_dialog.h"
#include "app/orders/order_detail_dialog.h"
#include "app/orders/order_labels.h"
#include "app/orders/order_list_model.h"
#include "app/orders/orders_screen.h"
#include "app/orders/own_production_dialog.h"
#include "app/platform/clock.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/section_page.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

#include <functional>

namespace korvina::orders {

namespace {

QPushButton* actionButton(const QString& text, const char* name, QWidget* parent,
                          const char* role = nullptr) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    if (role) ui::setStyleRole(button, role);
    return button;
}

// Enables `button` while the member holds the right, also when the rights change later.
void followRight(core::AppState& state, QPushButton* button, const std::function<bool()>& holds) {
    button->setEnabled(holds());
    QObject::connect(&state, &core::AppState::changed, button,
                     [button, holds] { button->setEnabled(holds()); });
}

// "Skanuj QR": the order a typed or scanned code names opens in its detail.
void addScanAction(core::AppState& state, const PlatformRegistry& platform, QWidget* actions,
                   QWidget* screen) {
    auto* scan = actionButton(QString::fromUtf8(kScanQrButton), "scanOrderCode", actions);
    actions->layout()->addWidget(scan);
    core::AppState* s = &state;
    const PlatformRegistry* p = &platform;
    QObject::connect(scan, &QPushButton::clicked, screen, [s, p, screen] {
        const auto say = [screen](const QString& text) { showOrderMessage(screen, text); };
        findOrderByScannedCode(
            screen, *s, *p,
            [s, p, screen](const core::Order& o) { showOrderDetailSheet(*s, *p, screen, o); }, say);
    });
}

void addClientOrderActions(core::AppState& state, const PlatformRegistry& platform,
                           const OrderListTexts& texts, const OrderEntryHooks& hooks,
                           QWidget* actions, QWidget* screen) {
    auto* row = static_cast<QHBoxLayout*>(actions->layout());
    auto* add = actionButton(texts.addButton, "newOrder", actions, "primary");
    core::AppState* s = &state;
    followRight(state, add, [s] { return core::canEditOrdersOrOwner(*s); });
    row->addWidget(add);
    const PlatformRegistry* p = &platform;
    std::function<void(QWidget*)> showCustomerForm = hooks.showNewCustomerForm;
    QObject::connect(add, &QPushButton::clicked, screen, [s, p, screen, showCustomerForm] {
        const auto say = [screen](const QString& text) { showOrderMessage(screen, text); };
        QPointer<QWidget> shown(screen);
        ClientOrderStart start;
        if (showCustomerForm)
            start.showCustomerForm = [showCustomerForm, screen] { showCustomerForm(screen); };
        start.screenShown = [shown] { return !shown.isNull(); };
        start.showNewOrderDialog = [s, p, screen, say] {
            ui::whenDone(showNewOrderDialog(screen, *s, *p, std::nullopt, std::nullopt, say),
                         screen, [](const std::optional<core::Order>&) {});
        };
        if (const auto refusal = startClientOrder(*s, start)) say(*refusal);
    });
}

void addOwnProductionAction(core::AppState& state, const OrderListTexts& texts, QWidget* actions,
                            QWidget* screen) {
    auto* add = actionButton(texts.addButton, "addOwnProduction", actions, "primary");
    core::AppState* s = &state;
    followRight(state, add, [s] { return mayEnterOwnProduction(*s); });
    actions->layout()->addWidget(add);
    QObject::connect(add, &QPushButton::clicked, screen, [s, screen] {
        ui::whenDone(
            openOwnProductionEntry(
                screen, *s, [screen](const QString& text) { showOrderMessage(screen, text); }),
            screen, [](const std::optional<core::Order>&) {});
    });
}

}  // namespace

QWidget* createOrderEntrySectionScreen(core::AppState& state, const PlatformRegistry& platform,
                                       bool internalMode, const OrderEntryHooks& hooks,
                                       QWidget* parent) {
    const OrderListTexts texts = orderListTexts(internalMode);
    auto* screen = new OrdersScreen(state, platform, internalMode);
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    addScanAction(state, platform, actions, screen);
    if (QPushButton* attention = screen->attentionButton()) row->addWidget(attention);
    if (internalMode) {
        addOwnProductionAction(state, texts, actions, screen);
    } else {
        addClientOrderActions(state, platform, texts, hooks, actions, screen);
    }
    return new ui::SectionPage(texts.title, texts.subtitle, screen, actions, parent);
}

}  // namespace korvina::orders
