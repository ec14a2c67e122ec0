#include "app/orders/order_list_model.h"

#include "app/base/polish_plural.h"

#include "app/core/typed_numbers.h"
#include "app/orders/order_dates.h"

#include <QHash>

#include <algorithm>

namespace korvina::orders {

OrderListTexts orderListTexts(bool internalMode) {
    if (internalMode) {
        return {QStringLiteral("Produkcja własna"),
                QStringLiteral("Wewnętrzne prace lakierni bez wyceny i rozliczenia z klientem."),
                QStringLiteral("Dodaj produkcję"),
                QStringLiteral("Brak produkcji własnej. Dodaj pierwsze wewnętrzne zlecenie bez "
                               "kwot.")};
    }
    return {QStringLiteral("Zlecenia"),
            QStringLiteral("Zlecenia klientów od przyjęcia do wydania."),
            QStringLiteral("Nowe zlecenie"),
            QStringLiteral("Brak zleceń. Najpierw dodaj klienta, następnie przyjmij elementy.")};
}

QString emptyOrderListText(bool internalMode, bool hasCustomers) {
    if (!internalMode && hasCustomers) return QString::fromUtf8(kNoOrdersYet);
    return orderListTexts(internalMode).emptyList;
}

OrderListModel::OrderListModel(bool internalMode) {
    m_filter.internalMode = internalMode;
}

void OrderListModel::setSearch(const QString& text) {
    m_filter.search = text;
    recompute();
}

void OrderListModel::setPeriod(OrderDateFilter period) {
    m_filter.period = period;
    recompute();
}

void OrderListModel::setStage(std::optional<core::OrderStatus> stage) {
    m_filter.stage = stage;
    recompute();
}

void OrderListModel::setColour(std::optional<QString> colour) {
    m_filter.colour = std::move(colour);
    recompute();
}

void OrderListModel::showMore() {
    m_shown += kOrderListPageSize;
}

void OrderListModel::refresh(const QList<core::Order>& orders,
                             const QList<core::Customer>& customers, const QDate& today) {
    m_orders = orders;
    m_customers = customers;
    m_today = today;
    m_hasOrdersOfMode = std::any_of(orders.begin(), orders.end(), [&](const core::Order& o) {
        return o.isInternal == m_filter.internalMode;
    });
    m_lateCount = 0;
    m_attentionCount = 0;
    for (const core::Order& o : orders) {
        const bool late = isOrderOverdue(o, today);
        if (late) ++m_lateCount;
        if (late || o.status == core::OrderStatus::painted) ++m_attentionCount;
    }
    m_colourOptions = orderColourOptions(orders);
    // A refresh keeps the page the user has opened; only filter changes go back to the first.
    const int shown = m_shown;
    recompute();
    m_shown = shown;
}

void OrderListModel::recompute() {
    m_shown = kOrderListPageSize;
    m_matching = matchingOrderPositions(m_orders, m_customers, m_filter, m_today);
    m_matchingArea = 0.0;
    for (const qsizetype i : m_matching) m_matchingArea += m_orders.at(i).areaM2;
}

int OrderListModel::shownCount() const {
    return std::min(m_shown, matchingCount());
}

const core::Order& OrderListModel::shownOrder(int index) const {
    return m_orders.at(m_matching.at(index));
}

QList<core::Order> OrderListModel::shownOrders() const {
    QList<core::Order> result;
    for (int i = 0; i < shownCount(); ++i) result.append(shownOrder(i));
    return result;
}

QString OrderListModel::showMoreLabel() const {
    return QStringLiteral("Pokaż kolejne zlecenia (") + QString::number(shownCount()) +
           QStringLiteral(" z ") + QString::number(matchingCount()) + QStringLiteral(")");
}

QString OrderListModel::summary() const {
    return base::countText(matchingCount(), QStringLiteral("zlecenie"), QStringLiteral("zlecenia"),
                           QStringLiteral("zleceń")) +
           QStringLiteral(" • ") + core::formatDecimal(m_matchingArea, 1) + QStringLiteral(" m²");
}

QList<OrderDateChip> OrderListModel::dateChips() const {
    return {{OrderDateFilter::all, QStringLiteral("Wszystkie")},
            {OrderDateFilter::today, QStringLiteral("Dziś")},
            {OrderDateFilter::tomorrow, QStringLiteral("Jutro")},
            {OrderDateFilter::week, QStringLiteral("7 dni")},
            {OrderDateFilter::overdue,
             QStringLiteral("Opóźnione (") + QString::number(m_lateCount) + QStringLiteral(")")}};
}

QList<AttentionRow> attentionRows(const QList<core::Order>& orders,
                                  const QList<core::Customer>& customers, const QDate& today) {
    QHash<QString, QString> names;
    for (const core::Customer& c : customers) {
        if (!names.contains(c.id)) names.insert(c.id, c.name);
    }
    QList<AttentionRow> rows;
    for (const core::Order& o : ordersNeedingAttention(orders, today)) {
        const bool late = isOrderOverdue(o, today);
        rows.append({o.number, names.value(o.customerId, QStringLiteral("Klient")), late,
                     late ? QStringLiteral("Opóźnione") : QStringLiteral("Gotowe")});
    }
    return rows;
}

}  // namespace korvina::orders
