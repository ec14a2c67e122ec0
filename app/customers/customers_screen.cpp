#include "app/customers/customers_screen.h"

#include "app/customers/customer_dialogs.h"
#include "app/customers/customer_editor_dialog.h"
#include "app/customers/customers_view_model.h"
#include "app/ui/modal_dialog.h"

#include "app/core/app_state.h"
#include "app/core/permissions.h"
#include "app/platform/safe_launch.h"
#include "app/ui/empty_state_card.h"
#include "app/ui/icons.h"
#include "app/ui/section_page.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvina::customers {

namespace {

// A card that opens the customer form when tapped.
class CustomerCardFrame : public QFrame {
public:
    CustomerCardFrame(std::function<void()> open, QWidget* parent)
        : QFrame(parent), m_open(std::move(open)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The form it opens may outlive this card: a save redraws the register.
        const QPointer<CustomerCardFrame> self(this);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_open();
        if (self) QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_open;
};

// The screen may be replaced while the question runs and take it along: that is a no.
DeleteQuestion askDelete(QWidget* screen) {
    const QPointer<QWidget> parent(screen);
    return [parent](QString title, QString text) {
        return ui::askToConfirm(parent, {std::move(title), std::move(text), QStringLiteral("Usuń"),
                                         QStringLiteral("Anuluj")});
    };
}

}  // namespace

CustomersScreen::CustomersScreen(core::AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_vm(new CustomersViewModel(state, askDelete(this), this)) {
    setObjectName(QStringLiteral("customersScreen"));
    auto* actions = new QWidget;
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    auto* search = new QPushButton(QStringLiteral("Szukaj klienta"), actions);
    search->setObjectName(QStringLiteral("findCustomer"));
    auto* add = new QPushButton(QStringLiteral("Dodaj"), actions);
    add->setObjectName(QStringLiteral("addCustomer"));
    ui::setStyleRole(add, "primary");
    actionRow->addWidget(search);
    actionRow->addWidget(add);

    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_message = new ui::TransientMessage(body);
    bodyLayout->addWidget(m_message);
    connect(m_vm, &CustomersViewModel::message, m_message, &ui::TransientMessage::showMessage);
    m_cards = new QVBoxLayout;
    m_cards->setSpacing(12);
    bodyLayout->addLayout(m_cards);

    auto* page = new ui::SectionPage(QStringLiteral("Klienci"),
                                     QStringLiteral("Kontakty i historia współpracy z lakiernią."),
                                     body, actions, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    connect(search, &QPushButton::clicked, this, &CustomersScreen::findCustomerForHistory);
    connect(add, &QPushButton::clicked, this, [this] { openCustomerForm(std::nullopt); });
    connect(&m_state, &core::AppState::changed, this, &CustomersScreen::rebuild);
    rebuild();
}

void CustomersScreen::rebuild() {
    while (QLayoutItem* item = m_cards->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const core::AppData& data = m_state.data();
    if (data.customers.isEmpty()) {
        m_cards->addWidget(new ui::EmptyStateCard(
            ui::glyph::person, QStringLiteral("Dodaj pierwszego klienta, aby utworzyć zlecenie.")));
        return;
    }
    const QList<CustomerCard> cards =
        customerCards(data.customers, data.orders, core::canViewPricesOrOwner(m_state));
    for (const CustomerCard& card : cards) {
        const core::Customer customer = card.customer;
        auto* frame =
            new CustomerCardFrame([this, customer] { openCustomerForm(customer); }, nullptr);
        frame->setObjectName(QStringLiteral("customerCard"));
        ui::setStyleRole(frame, "card");
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(16, 12, 8, 12);
        row->setSpacing(12);
        auto* badge = new QLabel(card.badge, frame);
        badge->setObjectName(QStringLiteral("customerBadge"));
        badge->setFixedSize(40, 40);
        badge->setAlignment(Qt::AlignCenter);
        badge->setStyleSheet(
            QStringLiteral("background: #5830D6; color: white; border-radius: "
                           "20px; font-weight: 800; font-size: 16px;"));
        row->addWidget(badge, 0, Qt::AlignTop);

        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* name = new QLabel(customer.name, frame);
        name->setObjectName(QStringLiteral("customerCardName"));
        name->setStyleSheet(QStringLiteral("font-weight: 800;"));
        // A long company name wraps on a narrow window instead of pushing the card's menu out.
        name->setWordWrap(true);
        texts->addWidget(name);
        auto* lines = new QLabel(card.lines.join(QLatin1Char('\n')), frame);
        lines->setObjectName(QStringLiteral("customerCardLines"));
        ui::setStyleRole(lines, "secondary");
        lines->setWordWrap(true);
        texts->addWidget(lines);
        if (card.profitability) texts->addWidget(profitabilityLabel(*card.profitability, frame));
        row->addLayout(texts, 1);

        auto* options = new QToolButton(frame);
        options->setObjectName(QStringLiteral("customerOptions"));
        options->setText(QStringLiteral("⋮"));
        options->setToolTip(QStringLiteral("Opcje klienta"));
        options->setAccessibleName(QStringLiteral("Opcje klienta"));
        options->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(options);
        const std::pair<const char*, QString> entries[] = {
            {"edit", QStringLiteral("Edytuj")},
            {"history", QStringLiteral("Historia zleceń")},
            {"delete", QStringLiteral("Usuń")}};
        for (const auto& [key, label] : entries) {
            QAction* action = menu->addAction(label);
            action->setData(QString::fromLatin1(key));
            const QString menuKey = QString::fromLatin1(key);
            connect(action, &QAction::triggered, this,
                    [this, menuKey, customer] { runCustomerMenuAction(menuKey, customer); });
        }
        options->setMenu(menu);
        row->addWidget(options, 0, Qt::AlignTop);
        m_cards->addWidget(frame);
    }
}

void CustomersScreen::runCustomerMenuAction(const QString& key, const core::Customer& customer) {
    if (key == QLatin1String("edit")) {
        openCustomerForm(customer);
    } else if (key == QLatin1String("history")) {
        showCustomerHistory(customer);
    } else if (key == QLatin1String("delete")) {
        launchDetached(confirmAndDeleteCustomer(customer), QStringLiteral("Customer delete: "));
    }
}

void CustomersScreen::openCustomerForm(std::optional<core::Customer> customer) {
    ui::whenDone(showCustomerForm(this, m_state, std::move(customer)), this, [](bool) {});
}

void CustomersScreen::showCustomerHistory(const core::Customer& customer) {
    auto* dialog = new CustomerHistoryDialog(
        customerHistory(customer, m_state.data().orders, core::canViewPricesOrOwner(m_state)),
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void CustomersScreen::findCustomerForHistory() {
    ui::whenDone(customerSearchPage(this, m_state.data().customers), this,
                 [this](const std::optional<core::Customer>& chosen) {
                     if (chosen) showCustomerHistory(*chosen);
                 });
}

QCoro::Task<void> CustomersScreen::confirmAndDeleteCustomer(core::Customer customer) {
    return m_vm->deleteCustomer(std::move(customer));
}

}  // namespace korvina::customers
