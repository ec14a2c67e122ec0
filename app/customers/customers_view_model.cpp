#include "app/customers/customers_view_model.h"

#include <QPointer>

namespace korvina::customers {

CustomersViewModel::CustomersViewModel(core::AppState& state, DeleteQuestion ask, QObject* parent)
    : QObject(parent), m_state(state), m_ask(std::move(ask)) {}

QCoro::Task<void> CustomersViewModel::deleteCustomer(core::Customer customer) {
    const QPointer<CustomersViewModel> self(this);
    QCoro::Task<std::optional<QString>> removal =
        confirmAndDeleteCustomer(m_state, std::move(customer), m_ask);
    const std::optional<QString> text = co_await std::move(removal);
    if (self && text) emit message(*text);
}

}  // namespace korvina::customers
