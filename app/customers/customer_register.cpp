#include "app/customers/customer_register.h"

#include "app/base/polish_plural.h"
#include "app/core/typed_numbers.h"
#include "app/customers/customer_editor.h"

#include "app/core/app_state.h"
#include "app/core/app_state_task.h"
#include "app/core/data_file.h"
#include "app/core/offline_queue.h"
#include "app/core/records/order_status.h"
#include "app/platform/app_error.h"

#include <algorithm>

namespace korvina::customers {

namespace {

QString ordersText(qsizetype n) {
    return base::countText(n, QStringLiteral("zlecenie"), QStringLiteral("zlecenia"),
                           QStringLiteral("zleceń"));
}

qsizetype orderCount(const core::RecordList<core::Order>& orders, const QString& customerId) {
    return std::count_if(orders.begin(), orders.end(),
                         [&](const core::Order& o) { return o.customerId == customerId; });
}

QString money(double zloty) {
    return core::formatDecimal(zloty, 2) + QStringLiteral(" zł");
}

QCoro::Task<void> removeCustomer(core::AppState& state, core::Customer customer) {
    requireCustomerRight(state);
    if (orderCount(state.data().orders, customer.id) > 0)
        throw AppError(QStringLiteral("Nie można usunąć klienta, który ma zlecenia."),
                       QStringLiteral("customer still has orders"));
    core::AppState* s = &state;
    const QString id = customer.id;
    core::BackendAction remote = [s, id]() {
        return core::deleteCompanyRecord(*s, QStringLiteral("customers"), id);
    };
    json::object payload{{"table", "customers"}, {"id", base::toJsonString(id)}};
    QCoro::Task<bool> gate = core::runOrQueueOfflineOperation(
        state, QStringLiteral("delete"), std::move(payload), std::move(remote));
    co_await std::move(gate);
    state.change([&](core::AppData& d) {
        d.customers.removeIf([&](const core::Customer& c) { return c.id == id; });
    });
    QCoro::Task<void> save = core::saveAppStateToDataFile(state);
    co_await std::move(save);
}

}  // namespace

QList<CustomerCard> customerCards(const core::RecordList<core::Customer>& customers,
                                  const core::RecordList<core::Order>& orders, bool canViewPrices) {
    QList<CustomerCard> cards;
    cards.reserve(customers.size());
    for (const core::Customer& c : customers) {
        CustomerCard card;
        card.customer = c;
        card.badge = c.name.isEmpty() ? QString() : c.name.left(1).toUpper();
        if (!c.phone.isEmpty()) card.lines << c.phone;
        if (!c.email.isEmpty()) card.lines << c.email;
        if (!c.taxId.isEmpty()) card.lines << QStringLiteral("NIP ") + c.taxId;
        if (!c.address.isEmpty()) card.lines << c.address;
        card.lines << ordersText(orderCount(orders, c.id));
        if (canViewPrices)
            card.profitability = clientProfitabilityLine(customerProfitability(orders, c.id));
        cards.append(card);
    }
    return cards;
}

CustomerHistory customerHistory(const core::Customer& customer,
                                const core::RecordList<core::Order>& orders, bool canViewPrices) {
    CustomerHistory h;
    h.title = customer.name;
    qsizetype open = 0;
    std::int64_t turnover = 0;
    for (const core::Order& o : orders) {
        if (o.customerId != customer.id) continue;
        if (o.status != core::OrderStatus::collected) ++open;
        turnover += core::toGrosze(o.revenueGross);
        h.rows.append({o.number,
                       o.itemName + QStringLiteral(" • ") + core::formatDecimal(o.areaM2, 2) +
                           QStringLiteral(" m²"),
                       core::orderStatusLabel(o.status)});
    }
    if (h.rows.isEmpty()) {
        h.emptyText = QStringLiteral("Ten klient nie ma jeszcze zleceń.");
        return h;
    }
    h.nipLine = QStringLiteral("NIP: ") +
                (customer.taxId.isEmpty() ? QStringLiteral("brak") : customer.taxId);
    h.address = customer.address;
    h.summary = ordersText(h.rows.size()) + QStringLiteral(" • ") +
                base::countText(open, QStringLiteral("otwarte"), QStringLiteral("otwarte"),
                                QStringLiteral("otwartych"));
    if (canViewPrices) {
        const CustomerProfitability p = customerProfitability(orders, customer.id);
        h.summary += QStringLiteral(" • obrót ") + money(core::fromGrosze(turnover));
        h.profitability = clientProfitabilityLine(p);
        h.costsLine = QStringLiteral("Koszty odebranych zleceń: ") + money(p.costs);
    }
    return h;
}

std::optional<QString> customerDeleteRefusal(const core::Customer& customer,
                                             const core::RecordList<core::Order>& orders) {
    const qsizetype count = orderCount(orders, customer.id);
    if (count == 0) return std::nullopt;
    return QStringLiteral("Klient ma ") + ordersText(count) +
           QStringLiteral(" i nie może zostać usunięty.");
}

QString customerDeleteQuestion(const core::Customer& customer) {
    return QStringLiteral("Klient „") + customer.name + QStringLiteral("” zostanie usunięty.");
}

QCoro::Task<std::optional<QString>> deleteCustomer(core::AppState& state, core::Customer customer) {
    core::AppState* s = &state;
    auto action = [s, customer]() { return removeCustomer(*s, customer); };
    QCoro::Task<std::optional<QString>> task = core::runAppStateTask(state, std::move(action));
    co_return co_await std::move(task);
}

QCoro::Task<std::optional<QString>> confirmAndDeleteCustomer(core::AppState& state,
                                                             core::Customer customer,
                                                             DeleteQuestion ask) {
    if (auto refusal = customerDeleteRefusal(customer, state.data().orders)) co_return refusal;
    QCoro::Task<bool> asking =
        ask(QStringLiteral("Usunąć klienta?"), customerDeleteQuestion(customer));
    const bool confirmed = co_await std::move(asking);
    if (!confirmed || state.isDisposed()) co_return std::nullopt;
    QCoro::Task<std::optional<QString>> removal = deleteCustomer(state, std::move(customer));
    co_return co_await std::move(removal);
}

}  // namespace korvina::customers
