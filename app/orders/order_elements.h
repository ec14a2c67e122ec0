#pragma once

#include "app/base/json.h"
#include "app/core/records/order.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

namespace korvina::core {
class AppState;
}

namespace korvina::orders {

// The element form's four texts.
struct OrderElementForm {
    QString name;
    QString quantity;
    QString area;
    QString colour;

    friend bool operator==(const OrderElementForm&, const OrderElementForm&) = default;
};

// For a given element its values (area as a plain decimal), for a new one "1" piece and "RAL ".
[[nodiscard]] OrderElementForm orderElementFormFor(const std::optional<core::OrderItem>& element);

// The element the form describes (keeping `id`; shape "manual", no finish or material), or
// nothing when the name is empty, the quantity is not above 0 or the area is negative. A
// quantity that is not a number counts 1; an area that is not one counts 0.
[[nodiscard]] std::optional<core::OrderItem> readOrderElementForm(const OrderElementForm& form,
                                                                  const QString& id);

// Element writes: each sends or queues its row change ("upsert" / "delete" on order_items)
// and only then changes the order in the list, with the summary (name, pieces, area, colours)
// derived from the new elements. A backend refusal is raised and nothing changes locally.
// Update and delete do nothing for an element without an id. Each saves the data file.
QCoro::Task<void> addOrderElement(core::AppState& state, core::Order order,
                                  core::OrderItem element);
QCoro::Task<void> updateOrderElement(core::AppState& state, core::Order order,
                                     core::OrderItem element);
QCoro::Task<void> deleteOrderElement(core::AppState& state, core::Order order,
                                     core::OrderItem element);

// The activity of one order, newest first: rows of event_type, actor_name, summary, details,
// created_at. Empty without a session or a company (the backend is not asked).
QCoro::Task<QList<json::object>> fetchOrderActivity(core::AppState& state, QString orderId);

// The shop's activity since `since`: newest first, at most 250 rows (with order_id), and the
// backend's exact count of every matching row, which the limit does not cap.
inline constexpr int kCompanyActivityLimit = 250;
struct CompanyOrderActivity {
    QList<json::object> rows;
    std::int64_t total = 0;
};
QCoro::Task<CompanyOrderActivity> fetchCompanyOrderActivity(core::AppState& state, QDateTime since);

}  // namespace korvina::orders
