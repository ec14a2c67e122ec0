#pragma once

#include "app/customers/customer_register.h"

#include <QWidget>

class QVBoxLayout;

namespace korvina::ui {
class TransientMessage;
}

namespace korvina::customers {

class CustomersViewModel;

// The "Klienci" section: customer cards with contacts, order counts and (for members who may
// see prices) profitability; adding, editing, searching, the order history and deleting.
// Redrawn on every change of the state.
class CustomersScreen : public QWidget {
    Q_OBJECT
public:
    explicit CustomersScreen(core::AppState& state, QWidget* parent = nullptr);

    // What the card menu's entries do: "edit", "history" or "delete".
    void runCustomerMenuAction(const QString& key, const core::Customer& customer);
    void showCustomerHistory(const core::Customer& customer);
    void findCustomerForHistory();
    QCoro::Task<void> confirmAndDeleteCustomer(core::Customer customer);
    void openCustomerForm(std::optional<core::Customer> customer);

private:
    void rebuild();

    core::AppState& m_state;
    CustomersViewModel* m_vm;
    QVBoxLayout* m_cards;
    ui::TransientMessage* m_message;
};

}  // namespace korvina::customers
