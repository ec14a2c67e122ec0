#include "app/orders/order_list_model.h"

#include "app/base/polish_plural.h"

#include "app/core/typed_numbers.h"
#include "app/orders/order_dates.h"
#include "app/orders/order_labels.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>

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
    const QString needle = text.trimmed().toLower();
    if (needle.isEmpty() || !needle.contains(m_needle)) {
        recompute();
        return;
    }
    // Every order the longer text finds, the shorter one found: narrow, order kept.
    m_shown = kOrderListPageSize;
    m_needle = needle;
    m_matching.removeIf([&](qsizetype i) {
        return !m_rows[static_cast<std::size_t>(i)].searchKey.contains(needle);
    });
    sumArea();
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

namespace {

// The same text: shared data says so at once; otherwise the characters decide.
bool sameText(const QString& a, const QString& b) {
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// The same time: a bit-for-bit copy (which an unchanged order holds) says so at once, without
// the local-time conversion QDateTime's comparison may need; otherwise the instants decide.
bool sameTime(const QDateTime& a, const QDateTime& b) {
    return std::memcmp(&a, &b, sizeof(QDateTime)) == 0 || a == b;
}

bool sameTime(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || sameTime(*a, *b);
}

// Invalid times sort before every valid one, as QDateTime orders them.
qint64 timeKey(const QDateTime& t) {
    return t.isValid() ? t.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

}  // namespace

bool OrderListModel::rowHolds(const Row& row, const core::Order& o,
                              const QString& customerName) const {
    const bool sameItems =
        (row.items.constData() == o.items.constData() && row.items.size() == o.items.size()) ||
        row.items == o.items;
    return sameText(row.id, o.id) && sameText(row.number, o.number) &&
           sameText(row.itemName, o.itemName) && sameText(row.ralColor, o.ralColor) &&
           sameText(row.customerId, o.customerId) && sameText(row.customerName, customerName) &&
           sameItems && sameTime(row.dueAt, o.dueAt) && sameTime(row.receivedAt, o.receivedAt) &&
           row.isInternal == o.isInternal && row.status == o.status && row.areaM2 == o.areaM2;
}

OrderListModel::Row OrderListModel::makeRow(const core::Order& o,
                                            const QString& customerName) const {
    Row row;
    row.id = o.id;
    row.number = o.number;
    row.itemName = o.itemName;
    row.ralColor = o.ralColor;
    row.customerId = o.customerId;
    row.customerName = customerName;
    row.items = o.items;
    row.dueAt = o.dueAt;
    row.receivedAt = o.receivedAt;
    row.isInternal = o.isInternal;
    row.status = o.status;
    row.areaM2 = o.areaM2;
    row.searchKey = (o.number + QLatin1Char(' ') + o.itemName + QLatin1Char(' ') + o.ralColor +
                     QLatin1Char(' ') + customerName)
                        .toLower();
    for (const QString& c : orderColours(o)) {
        row.colours.append(c.trimmed());
        row.lowerColours.append(row.colours.last().toLower());
    }
    if (o.dueAt) {
        row.dueDay = localDay(*o.dueAt);
        row.dueKey = timeKey(*o.dueAt);
    }
    row.receivedKey = timeKey(o.receivedAt);
    return row;
}

bool OrderListModel::late(qsizetype position) const {
    const Row& row = m_rows[static_cast<std::size_t>(position)];
    return row.dueDay && row.status != core::OrderStatus::collected && *row.dueDay < m_today;
}

void OrderListModel::refresh(const core::RecordList<core::Order>& orders,
                             const core::RecordList<core::Customer>& customers,
                             const QDate& today) {
    // Names are looked up only for orders whose row cannot vouch for its customer's name.
    const bool sameCustomers = customers == m_customers;
    QHash<QString, QString> names;
    const auto nameOf = [&](const QString& customerId) {
        if (names.isEmpty() && !customers.isEmpty()) {
            names.reserve(customers.size());
            for (const core::Customer& c : customers) {
                if (!names.contains(c.id)) names.insert(c.id, c.name);
            }
        }
        return names.value(customerId);
    };
    // Rows are kept by order id: an order that did not change keeps its row.
    std::vector<Row> previous = std::move(m_rows);
    QHash<QString, std::size_t> previousAt;
    m_rows.clear();
    m_rows.reserve(static_cast<std::size_t>(orders.size()));
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const core::Order& o = orders.at(i);
        const auto at = static_cast<std::size_t>(i);
        // The very record the row was made from (the list kept here still shares it, and a
        // record is copied before it is changed): the row holds, unless the customer's name
        // changed. Said from the lists alone, without reading the record.
        if (at < previous.size() && i < m_orders.size() && &m_orders.at(i) == &o) {
            Row& same = previous[at];
            if (!sameCustomers) {
                const QString name = nameOf(same.customerId);
                if (!sameText(same.customerName, name)) {
                    m_rows.push_back(makeRow(o, name));
                    continue;
                }
            }
            m_rows.push_back(std::move(same));
            continue;
        }
        Row* old = nullptr;
        if (at < previous.size() && sameText(previous[at].id, o.id)) {
            old = &previous[at];
        } else {
            if (previousAt.isEmpty() && !previous.empty()) {
                previousAt.reserve(static_cast<qsizetype>(previous.size()));
                for (std::size_t k = 0; k < previous.size(); ++k)
                    previousAt.insert(previous[k].id, k);
            }
            const auto found = previousAt.constFind(o.id);
            if (found != previousAt.cend()) old = &previous[*found];
        }
        const QString name = old && sameCustomers && sameText(old->customerId, o.customerId)
                                 ? old->customerName
                                 : nameOf(o.customerId);
        if (old && rowHolds(*old, o, name))
            m_rows.push_back(std::move(*old));
        else
            m_rows.push_back(makeRow(o, name));
    }
    m_orders = orders;
    m_customers = customers;
    m_today = today;
    m_hasOrdersOfMode = false;
    m_lateCount = 0;
    m_attentionCount = 0;
    QStringList colours;
    QSet<QString> seen;
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const Row& row = m_rows[static_cast<std::size_t>(i)];
        if (row.isInternal == m_filter.internalMode) m_hasOrdersOfMode = true;
        const bool isLate = late(i);
        if (isLate) ++m_lateCount;
        if (isLate || row.status == core::OrderStatus::painted) ++m_attentionCount;
        for (const QString& colour : row.colours) {
            if (colour.isEmpty() || seen.contains(colour)) continue;
            seen.insert(colour);
            colours.append(colour);
        }
    }
    m_colourOptions = sortedColourOptions(std::move(colours));
    // A refresh keeps the page the user has opened; only filter changes go back to the first.
    const int shown = m_shown;
    recompute();
    m_shown = shown;
}

bool OrderListModel::passes(qsizetype position, const QString& needle) const {
    const Row& row = m_rows[static_cast<std::size_t>(position)];
    if (row.isInternal != m_filter.internalMode) return false;
    if (m_filter.stage && row.status != *m_filter.stage) return false;
    if (!needle.isEmpty() && !row.searchKey.contains(needle)) return false;
    switch (m_filter.period) {
        case OrderDateFilter::all:
            break;
        case OrderDateFilter::today:
            if (!row.dueDay || *row.dueDay != m_today) return false;
            break;
        case OrderDateFilter::tomorrow:
            if (!row.dueDay || *row.dueDay != m_today.addDays(1)) return false;
            break;
        case OrderDateFilter::week:
            if (!row.dueDay || *row.dueDay < m_today || *row.dueDay >= m_today.addDays(7))
                return false;
            break;
        case OrderDateFilter::overdue:
            if (!late(position)) return false;
            break;
    }
    if (m_filter.colour && !m_filter.colour->trimmed().isEmpty()) {
        const QString wanted = m_filter.colour->trimmed().toLower();
        if (!row.lowerColours.contains(wanted)) return false;
    }
    return true;
}

void OrderListModel::recompute() {
    m_shown = kOrderListPageSize;
    m_needle = m_filter.search.trimmed().toLower();
    // The list order of orderListLess, on the rows' keys.
    struct Match {
        qsizetype position;
        bool late;
        bool hasDue;
        qint64 due;
        qint64 received;
    };
    std::vector<Match> matches;
    for (qsizetype i = 0; i < m_orders.size(); ++i) {
        if (!passes(i, m_needle)) continue;
        const Row& row = m_rows[static_cast<std::size_t>(i)];
        matches.push_back({i, late(i), row.dueAt.has_value(), row.dueKey, row.receivedKey});
    }
    std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
        if (a.late != b.late) return a.late;
        if (!a.hasDue && !b.hasDue) return a.received > b.received;
        if (a.hasDue != b.hasDue) return a.hasDue;
        return a.due < b.due;
    });
    m_matching.clear();
    m_matching.reserve(static_cast<qsizetype>(matches.size()));
    for (const Match& m : matches) m_matching.append(m.position);
    sumArea();
}

void OrderListModel::sumArea() {
    m_matchingArea = 0.0;
    for (const qsizetype i : m_matching)
        m_matchingArea += m_rows[static_cast<std::size_t>(i)].areaM2;
}

int OrderListModel::shownCount() const {
    return std::min(m_shown, matchingCount());
}

const core::Order& OrderListModel::shownOrder(int index) const {
    return m_orders.at(m_matching.at(index));
}

core::RecordList<core::Order> OrderListModel::shownOrders() const {
    core::RecordList<core::Order> result;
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

QList<AttentionRow> attentionRows(const core::RecordList<core::Order>& orders,
                                  const core::RecordList<core::Customer>& customers,
                                  const QDate& today) {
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
