#pragma once

#include "app/customers/customer_stats.h"

#include "app/core/records/customer.h"
#include "app/core/records/order.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace korvina::core {
class AppState;
}

namespace korvina::customers {

// One card of the customer register.
struct CustomerCard {
    core::Customer customer;
    QString badge;      // the name's first character in upper case
    QStringList lines;  // phone, e-mail, "NIP …", address, "<n> zleceń" (empty ones left out)
    std::optional<ProfitabilityLine> profitability;  // only for members who may see prices
};

// The cards in the order of the customer list.
[[nodiscard]] QList<CustomerCard> customerCards(const core::RecordList<core::Customer>& customers,
                                                const core::RecordList<core::Order>& orders,
                                                bool canViewPrices);

// One order of the history dialog.
struct CustomerHistoryRow {
    QString number;
    QString detail;  // "<items> • <area> m²"
    QString stage;   // the stage's label
};

// The history dialog of one customer; without orders only `title` and `emptyText` are set.
struct CustomerHistory {
    QString title;
    QString emptyText;
    QString nipLine;
    QString address;
    QString summary;
    std::optional<ProfitabilityLine> profitability;
    QString costsLine;
    QList<CustomerHistoryRow> rows;
};

[[nodiscard]] CustomerHistory customerHistory(const core::Customer& customer,
                                              const core::RecordList<core::Order>& orders,
                                              bool canViewPrices);

// "Klient ma <n> zleceń i nie może zostać usunięty." while any order is the customer's.
[[nodiscard]] std::optional<QString> customerDeleteRefusal(
    const core::Customer& customer, const core::RecordList<core::Order>& orders);

// The deletion question, "Klient „<name>” zostanie usunięty.".
[[nodiscard]] QString customerDeleteQuestion(const core::Customer& customer);

// Deletes the customer as a guarded task: refused while an order refers to it, else the row is
// deleted (or the deletion queued offline), the customer leaves the local list and the state
// is saved. The failure's message, none on success.
QCoro::Task<std::optional<QString>> deleteCustomer(core::AppState& state, core::Customer customer);

// Asks (title, text) whether to delete; completes with true only for "Usuń".
using DeleteQuestion = std::function<QCoro::Task<bool>(QString title, QString text)>;

// The refusal for a customer with orders (without asking), nothing when the user does not
// confirm, else deleteCustomer's result.
QCoro::Task<std::optional<QString>> confirmAndDeleteCustomer(core::AppState& state,
                                                             core::Customer customer,
                                                             DeleteQuestion ask);

}  // namespace korvina::customers
