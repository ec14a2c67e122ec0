#include "app/orders/order_detail_dialog.h"

#include "app/core/app_state.h"
#include "app/core/error_messages.h"
#include "app/orders/area_calculator_dialog.h"
#include "app/orders/order_action_dialogs.h"
#include "app/orders/order_actions.h"
#include "app/orders/order_detail_model.h"
#include "app/orders/order_label_dialog.h"
#include "app/orders/order_writes.h"
#include "app/platform/clock.h"
#include "app/platform/platform_registry.h"
#include "app/platform/safe_launch.h"
#include "app/ui/plain_label.h"
#include "app/ui/ral_picker.h"
#include "app/ui/theme.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvina::orders {

namespace {

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    return line;
}

QString historyIcon(OrderHistoryRow::Icon icon) {
    switch (icon) {
        case OrderHistoryRow::Icon::accepted:
            return QStringLiteral("▤");
        case OrderHistoryRow::Icon::status:
            return QStringLiteral("⟳");
        case OrderHistoryRow::Icon::payment:
            return QStringLiteral("₿");
        case OrderHistoryRow::Icon::edit:
            break;
    }
    return QStringLiteral("✎");
}

QCoro::Task<void> fillHistory(core::AppState* state, QPointer<QWidget> box, QVBoxLayout* rows,
                              QString orderId) {
    QList<json::object> entries;
    bool failed = false;
    try {
        QCoro::Task<QList<json::object>> read = fetchOrderActivity(*state, orderId);
        entries = co_await std::move(read);
    } catch (...) {
        failed = true;
    }
    if (!box) co_return;
    while (QLayoutItem* item = rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (failed) {
        rows->addWidget(ui::plainLabel(QString::fromUtf8(kHistoryFailed), box, "secondary"));
        co_return;
    }
    if (entries.isEmpty()) {
        rows->addWidget(ui::plainLabel(QString::fromUtf8(kHistoryEmpty), box, "secondary"));
        co_return;
    }
    for (const json::object& e : entries) {
        const OrderHistoryRow r = orderHistoryRow(e);
        auto* row = new QWidget(box);
        row->setObjectName(QStringLiteral("historyRow"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(historyIcon(r.icon), row), 0, Qt::AlignTop);
        auto* v = new QVBoxLayout;
        v->addWidget(ui::plainLabel(r.title, row));
        v->addWidget(ui::plainLabel(r.subtitle, row, "secondary"));
        h->addLayout(v, 1);
        rows->addWidget(row);
    }
}

QCoro::Task<void> saveElement(core::AppState* state, QPointer<OrderElementDialog> dialog,
                              core::Order order, std::optional<core::OrderItem> element) {
    if (!dialog) co_return;
    const ui::DialogSaveGuard guard(dialog);
    if (!guard.started()) co_return;
    const std::optional<core::OrderItem> item =
        readOrderElementForm(dialog->form(), element ? element->id : QString());
    if (!item) co_return;  // the form stays open, without a message
    try {
        QCoro::Task<void> write = element ? updateOrderElement(*state, order, *item)
                                          : addOrderElement(*state, order, *item);
        co_await std::move(write);
    } catch (...) {
        // A refusal of the backend too: nothing changed, and the user must hear why.
        showOrderMessage(dialog, core::failureMessageText(std::current_exception()));
        co_return;
    }
    if (dialog) dialog->accept();
}

QCoro::Task<void> removeElement(core::AppState* state, QPointer<QWidget> anchor, core::Order order,
                                core::OrderItem element) {
    try {
        QCoro::Task<void> remove = deleteOrderElement(*state, order, element);
        co_await std::move(remove);
    } catch (...) {
        showOrderMessage(anchor, core::failureMessageText(std::current_exception()));
    }
}

}  // namespace

OrderDetailDialog::OrderDetailDialog(core::AppState& state, core::Order order, QWidget* parent)
    : QDialog(parent), m_state(state), m_order(std::move(order)) {
    setObjectName(QStringLiteral("orderDetailDialog"));
    setWindowTitle(m_order.number);
    setMaximumWidth(560);
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    scroll->setWidget(content);
    outer->addWidget(scroll);

    // The warnings follow the order as the list holds it now.
    const core::Order current = findOrder(state, m_order.id).value_or(m_order);
    const OrderDetailHeader header =
        orderDetailHeader(state.data(), current, state.clock().now().toLocalTime().date());
    column->addWidget(ui::plainLabel(header.client, content, "heading"));
    auto* stage = ui::plainLabel(header.stage, content);
    stage->setObjectName(QStringLiteral("stageChip"));
    column->addWidget(stage);
    for (const QString& w : header.paintWarnings)
        column->addWidget(ui::plainLabel(w, content, "error"));
    if (!header.acceptedBy.isEmpty()) column->addWidget(ui::plainLabel(header.acceptedBy, content));
    for (const QString& s : header.serviceLines) column->addWidget(ui::plainLabel(s, content));

    column->addWidget(divider(content));
    core::AppState* s = &state;
    for (const core::OrderItem& item : m_order.items) {
        auto* row = new QWidget(content);
        row->setObjectName(QStringLiteral("elementRow"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* v = new QVBoxLayout;
        v->addWidget(ui::plainLabel(item.name, row));
        v->addWidget(ui::plainLabel(orderElementLine(item), row, "secondary"));
        h->addLayout(v, 1);
        auto* more = new QToolButton(row);
        more->setObjectName(QStringLiteral("elementMenu"));
        more->setText(QStringLiteral("⋮"));
        more->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(more);
        const core::Order shown = m_order;
        QPointer<QWidget> window = parent ? parent->window() : nullptr;
        connect(menu->addAction(QStringLiteral("Edytuj")), &QAction::triggered, this,
                [this, s, window, shown, item] {
                    close();
                    showOrderElementForm(*s, window, shown, item);
                });
        connect(menu->addAction(QStringLiteral("Usuń")), &QAction::triggered, this,
                [this, s, window, shown, item] {
                    close();
                    launchDetached(removeElement(s, window, shown, item),
                                   QStringLiteral("Element delete: "));
                });
        more->setMenu(menu);
        h->addWidget(more, 0, Qt::AlignTop);
        column->addWidget(row);
    }
    if (!m_order.notes.isEmpty()) {
        column->addWidget(divider(content));
        column->addWidget(ui::plainLabel(m_order.notes, content));
    }
    column->addWidget(divider(content));
    column->addWidget(ui::plainLabel(QStringLiteral("Historia zlecenia"), content, "heading"));
    auto* history = new QWidget(content);
    m_history = new QVBoxLayout(history);
    m_history->setContentsMargins(0, 0, 0, 0);
    auto* progress = new QProgressBar(history);
    progress->setRange(0, 0);
    m_history->addWidget(progress);
    column->addWidget(history);
    column->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    if (state.company().companyId) {
        auto* label =
            buttons->addButton(QStringLiteral("Etykieta QR"), QDialogButtonBox::ActionRole);
        label->setObjectName(QStringLiteral("labelButton"));
        const QString companyId = *state.company().companyId;
        connect(label, &QPushButton::clicked, this, [this, companyId] {
            if (PlatformRegistry* platform = orderActionPlatform())
                showOrderLabelDialog(this, *platform, m_order, companyId);
        });
    }
    auto* closeButton = buttons->addButton(QStringLiteral("Zamknij"), QDialogButtonBox::RejectRole);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    outer->addWidget(buttons);

    launchDetached(fillHistory(s, history, m_history, m_order.id),
                   QStringLiteral("Order history: "));
}

OrderElementDialog::OrderElementDialog(const core::Order& order,
                                       const std::optional<core::OrderItem>& element,
                                       QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("orderElementDialog"));
    setWindowTitle(element ? QStringLiteral("Edytuj element")
                           : QStringLiteral("Dodaj element do ") + order.number);
    setMaximumWidth(460);
    const OrderElementForm start = orderElementFormFor(element);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name = new QLineEdit(start.name, this);
    m_name->setObjectName(QStringLiteral("elementName"));
    m_quantity = new QLineEdit(start.quantity, this);
    m_quantity->setObjectName(QStringLiteral("elementQuantity"));
    m_area = new QLineEdit(start.area, this);
    m_area->setObjectName(QStringLiteral("elementArea"));
    m_colour = new QLineEdit(start.colour, this);
    m_colour->setObjectName(QStringLiteral("elementColour"));
    form->addRow(QStringLiteral("Nazwa elementu"), m_name);
    form->addRow(QStringLiteral("Liczba sztuk"), m_quantity);
    form->addRow(QStringLiteral("Łącznie m²"), m_area);
    auto* calculate = new QPushButton(QStringLiteral("Oblicz powierzchnię"), this);
    connect(calculate, &QPushButton::clicked, this, [this] {
        if (const std::optional<double> area = openAreaCalculator(this))
            m_area->setText(QString::number(*area, 'f', 3));
    });
    form->addRow(QString(), calculate);
    form->addRow(QStringLiteral("Kolor RAL"), m_colour);
    auto* palette = new QPushButton(QStringLiteral("Wybierz z palety RAL"), this);
    connect(palette, &QPushButton::clicked, this, [this] {
        if (const std::optional<QString> colour = ui::newRalPickerPage(this))
            m_colour->setText(*colour);
    });
    form->addRow(QString(), palette);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    auto* cancel = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    auto* save = buttons->addButton(element ? QStringLiteral("Zapisz") : QStringLiteral("Dodaj"),
                                    QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("saveButton"));
    ui::setStyleRole(save, "primary");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &OrderElementDialog::saveRequested);
    layout->addWidget(buttons);
}

OrderElementForm OrderElementDialog::form() const {
    return {m_name->text(), m_quantity->text(), m_area->text(), m_colour->text()};
}

void showOrderDetailSheet(core::AppState& state, QWidget* anchor, const core::Order& order) {
    auto* dialog = new OrderDetailDialog(state, order, anchor ? anchor->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void showOrderElementForm(core::AppState& state, QWidget* anchor, const core::Order& order,
                          const std::optional<core::OrderItem>& element) {
    core::AppState* s = &state;
    auto* dialog = new OrderElementDialog(order, element, anchor ? anchor->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &OrderElementDialog::saveRequested, dialog,
                     [s, dialog, order, element] {
                         launchDetached(saveElement(s, dialog, order, element),
                                        QStringLiteral("Element save: "));
                     });
    dialog->open();
}

}  // namespace korvina::orders
