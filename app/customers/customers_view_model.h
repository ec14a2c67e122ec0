#pragma once

#include "app/customers/customer_register.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace korvina::core {
class AppState;
}

namespace korvina::customers {

// The commands of the "Klienci" section that wait: the deletion with its question. What ends
// after the model is gone changes nothing of it.
class CustomersViewModel : public QObject {
    Q_OBJECT
public:
    // `ask` puts the deletion question to the user.
    CustomersViewModel(core::AppState& state, DeleteQuestion ask, QObject* parent = nullptr);

    // The card menu's "delete": confirmAndDeleteCustomer; its refusal or failure goes to
    // `message`.
    QCoro::Task<void> deleteCustomer(core::Customer customer);

signals:
    void message(const QString& text);

private:
    core::AppState& m_state;
    DeleteQuestion m_ask;
};

}  // namespace korvina::customers
