#include "app/orders/order_elements.h"

#include "app/base/uuid.h"
#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/data_file.h"
#include "app/core/offline_queue.h"
#include "app/core/typed_numbers.h"
#include "app/orders/order_backend.h"
#include "app/orders/order_copy.h"
#include "app/orders/order_writes.h"
#include "app/platform/app_error.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace korvina::orders {

using json::object;

namespace {

// Shortest text that reads back as the same number: 2.5, not 2.500.
QString plainDecimal(double value) {
    return QString::number(value, 'f', 6).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

QCoro::Task<void> writeElement(
    core::AppState& state, core::Order order, core::OrderItem element, bool removal,
    std::function<QList<core::OrderItem>(QList<core::OrderItem>)> changeItems) {
    const QString companyId = detail::requireCompanyId(state);
    // The backend deletes nothing for a member without the right and calls it done.
    if (auto refusal = orderEditRefusal(state, order)) throw AppError(*refusal);
    const core::AppState* s = &state;
    QCoro::Task<bool> gate = [&]() {
        if (removal) {
            object payload{{"table", "order_items"}, {"id", base::toJsonString(element.id)}};
            QString id = element.id;
            return detail::sendOrQueue(
                state, QStringLiteral("delete"), std::move(payload), [st = &state, id]() {
                    return core::deleteCompanyRecord(*st, QStringLiteral("order_items"), id);
                });
        }
        object row = core::orderItemToRow(element, companyId, order.id);
        object payload{{"table", "order_items"}, {"data", row}};
        json::array rows{row};
        return detail::sendOrQueue(
            state, QStringLiteral("upsert"), std::move(payload), [s, rows]() {
                return detail::upsertRows(detail::backendClient(*s), "order_items", rows);
            });
    }();
    // A refusal ends here, before anything local changes.
    co_await std::move(gate);

    if (const auto stored = findOrder(state, order.id)) {
        OrderReplacements c;
        c.items = changeItems(stored->items);
        replaceOrder(state, copyOrderWith(*stored, c));
    }
    QCoro::Task<void> save = core::saveAppStateToDataFile(state);
    co_await std::move(save);
}

QCoro::Task<QList<object>> readActivity(core::backend::BackendClient* client,
                                        core::backend::Query query) {
    QCoro::Task<json::value> read = client->fetch(query);
    const json::value rows = co_await std::move(read);
    QList<object> out;
    if (rows.is_array()) {
        for (const auto& row : rows.as_array()) {
            if (row.is_object()) out.append(row.as_object());
        }
    }
    co_return out;
}

bool canReadActivity(const core::AppState& state) {
    const auto& companyId = state.company().companyId;
    return state.isSignedIn() && state.backendClient() && companyId && !companyId->isEmpty();
}

}  // namespace

OrderElementForm orderElementFormFor(const std::optional<core::OrderItem>& element) {
    if (!element) return {QString(), QStringLiteral("1"), QString(), QStringLiteral("RAL ")};
    return {element->name, QString::number(element->quantity), plainDecimal(element->areaM2),
            element->ralColor};
}

std::optional<core::OrderItem> readOrderElementForm(const OrderElementForm& form,
                                                    const QString& id) {
    bool ok = false;
    int quantity = form.quantity.trimmed().toInt(&ok);
    if (!ok) quantity = 1;
    const double area = core::readDecimalInput(form.area);
    const QString name = form.name.trimmed();
    if (name.isEmpty() || quantity <= 0 || area < 0) return std::nullopt;
    core::OrderItem item;
    item.id = id;
    item.name = name;
    item.quantity = quantity;
    item.areaM2 = area;
    item.ralColor = form.colour.trimmed();
    item.shape = QStringLiteral("manual");
    return item;
}

QCoro::Task<void> addOrderElement(core::AppState& state, core::Order order,
                                  core::OrderItem element) {
    if (element.id.isEmpty()) element.id = base::generateUuidV4();
    QCoro::Task<void> write =
        writeElement(state, order, element, false, [&](QList<core::OrderItem> items) {
            items.append(element);
            return items;
        });
    co_await std::move(write);
}

QCoro::Task<void> updateOrderElement(core::AppState& state, core::Order order,
                                     core::OrderItem element) {
    if (element.id.isEmpty()) co_return;
    QCoro::Task<void> write =
        writeElement(state, order, element, false, [&](QList<core::OrderItem> items) {
            for (core::OrderItem& item : items) {
                if (item.id == element.id) item = element;
            }
            return items;
        });
    co_await std::move(write);
}

QCoro::Task<void> deleteOrderElement(core::AppState& state, core::Order order,
                                     core::OrderItem element) {
    if (element.id.isEmpty()) co_return;
    QCoro::Task<void> write =
        writeElement(state, order, element, true, [&](QList<core::OrderItem> items) {
            items.removeIf([&](const core::OrderItem& item) { return item.id == element.id; });
            return items;
        });
    co_await std::move(write);
}

QCoro::Task<QList<object>> fetchOrderActivity(core::AppState& state, QString orderId) {
    if (!canReadActivity(state)) co_return QList<object>{};
    core::backend::Query query = core::backend::Query::from("order_activity_history");
    query.select("event_type, actor_name, summary, details, created_at")
        .eq("company_id", *state.company().companyId)
        .eq("order_id", orderId)
        .order("created_at", core::backend::Direction::Descending);
    QCoro::Task<QList<object>> read = readActivity(state.backendClient(), query);
    co_return co_await std::move(read);
}

QCoro::Task<CompanyOrderActivity> fetchCompanyOrderActivity(core::AppState& state,
                                                            QDateTime since) {
    if (!canReadActivity(state)) co_return CompanyOrderActivity{};
    core::backend::Query query = core::backend::Query::from("order_activity_history");
    query.select("order_id, event_type, actor_name, summary, details, created_at")
        .eq("company_id", *state.company().companyId)
        .gte("created_at", base::formatIsoDateTime(since))
        .order("created_at", core::backend::Direction::Descending)
        .limit(kCompanyActivityLimit)
        .count(core::backend::CountMode::Exact);
    QCoro::Task<core::backend::RestResult> read = state.backendClient()->execute(query);
    const core::backend::RestResult result = co_await std::move(read);
    CompanyOrderActivity activity;
    if (result.data.is_array())
        for (const auto& row : result.data.as_array())
            if (row.is_object()) activity.rows.append(row.as_object());
    // Without a count the rows are all there is to count.
    activity.total = std::max<std::int64_t>(result.count.value_or(0), activity.rows.size());
    co_return activity;
}

}  // namespace korvina::orders
