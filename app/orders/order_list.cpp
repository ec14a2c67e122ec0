#include "app/orders/order_list.h"

#include "app/base/polish_plural.h"
#include "app/core/typed_numbers.h"
#include "app/orders/order_dates.h"
#include "app/orders/order_labels.h"
#include "app/orders/order_qr.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <numeric>
#include <vector>

namespace korvina::orders {

namespace {

bool matchesPeriod(const core::Order& o, OrderDateFilter period, const QDate& today) {
    if (period == OrderDateFilter::all) return true;
    if (!o.dueAt) return false;
    const QDate due = localDay(*o.dueAt);
    switch (period) {
        case OrderDateFilter::all:
            return true;
        case OrderDateFilter::today:
            return due == today;
        case OrderDateFilter::tomorrow:
            return due == today.addDays(1);
        case OrderDateFilter::week:
            return due >= today && due < today.addDays(7);
        case OrderDateFilter::overdue:
            return isOrderOverdue(o, today);
    }
    return false;
}

bool matchesColour(const core::Order& o, const std::optional<QString>& colour) {
    if (!colour || colour->trimmed().isEmpty()) return true;
    const QString wanted = colour->trimmed().toLower();
    const QStringList colours = orderColours(o);
    return std::any_of(colours.begin(), colours.end(),
                       [&](const QString& c) { return c.trimmed().toLower() == wanted; });
}

std::optional<int> ralNumberIn(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("\\bRAL\\s*(\\d{4})\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toInt();
}

QDateTime attentionKey(const core::Order& o) {
    return o.dueAt ? *o.dueAt : o.receivedAt;
}

}  // namespace

bool orderListLess(const core::Order& a, const core::Order& b, const QDate& today) {
    const bool lateA = isOrderOverdue(a, today);
    const bool lateB = isOrderOverdue(b, today);
    if (lateA != lateB) return lateA;
    if (!a.dueAt && !b.dueAt) return a.receivedAt > b.receivedAt;
    if (a.dueAt.has_value() != b.dueAt.has_value()) return a.dueAt.has_value();
    return *a.dueAt < *b.dueAt;
}

QList<qsizetype> matchingOrderPositions(const core::RecordList<core::Order>& orders,
                                        const core::RecordList<core::Customer>& customers,
                                        const OrderListFilter& filter, const QDate& today) {
    const bool searching = !filter.search.trimmed().isEmpty();
    QHash<QString, QString> names;
    if (searching) {
        names.reserve(customers.size());
        for (const core::Customer& c : customers) {
            if (!names.contains(c.id)) names.insert(c.id, c.name);
        }
    }
    const QString needle = filter.search.trimmed().toLower();
    // The sort key of each match, computed once: late first, then by due date, orders
    // without one last, the later received first among those.
    struct Match {
        qsizetype position;
        bool late;
        std::optional<QDateTime> due;
        QDateTime received;
    };
    std::vector<Match> matches;
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const core::Order& o = orders.at(i);
        if (o.isInternal != filter.internalMode) continue;
        if (filter.stage && o.status != *filter.stage) continue;
        if (searching) {
            const QString haystack = (o.number + QLatin1Char(' ') + o.itemName + QLatin1Char(' ') +
                                      o.ralColor + QLatin1Char(' ') + names.value(o.customerId))
                                         .toLower();
            if (!haystack.contains(needle)) continue;
        }
        if (!matchesPeriod(o, filter.period, today)) continue;
        if (!matchesColour(o, filter.colour)) continue;
        matches.push_back({i, isOrderOverdue(o, today), o.dueAt, o.receivedAt});
    }
    // Sorting small indices moves no date-times around.
    std::vector<int> sorted(matches.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    std::stable_sort(sorted.begin(), sorted.end(), [&matches](int ia, int ib) {
        const Match& a = matches[static_cast<size_t>(ia)];
        const Match& b = matches[static_cast<size_t>(ib)];
        if (a.late != b.late) return a.late;
        if (!a.due && !b.due) return a.received > b.received;
        if (a.due.has_value() != b.due.has_value()) return a.due.has_value();
        return *a.due < *b.due;
    });
    QList<qsizetype> result;
    result.reserve(static_cast<qsizetype>(matches.size()));
    for (const int m : sorted) result.append(matches[static_cast<size_t>(m)].position);
    return result;
}

core::RecordList<core::Order> matchingOrders(const core::RecordList<core::Order>& orders,
                                             const core::RecordList<core::Customer>& customers,
                                             const OrderListFilter& filter, const QDate& today) {
    core::RecordList<core::Order> result;
    for (const qsizetype i : matchingOrderPositions(orders, customers, filter, today))
        result.append(orders.at(i));
    return result;
}

QStringList orderColours(const core::Order& order) {
    QStringList colours;
    if (!order.items.isEmpty()) {
        for (const core::OrderItem& item : order.items) colours.append(item.ralColor);
        return colours;
    }
    return order.ralColor.split(QLatin1Char(','));
}

QStringList orderColourOptions(const core::RecordList<core::Order>& orders) {
    QStringList options;
    QSet<QString> seen;
    for (const core::Order& o : orders) {
        for (const QString& raw : orderColours(o)) {
            const QString colour = raw.trimmed();
            if (colour.isEmpty() || seen.contains(colour)) continue;
            seen.insert(colour);
            options.append(colour);
        }
    }
    return sortedColourOptions(std::move(options));
}

QStringList sortedColourOptions(QStringList options) {
    std::stable_sort(options.begin(), options.end(), [](const QString& a, const QString& b) {
        const std::optional<int> na = ralNumberIn(a);
        const std::optional<int> nb = ralNumberIn(b);
        if (na && nb && *na != *nb) return *na < *nb;
        if (na.has_value() != nb.has_value()) return na.has_value();
        const QString la = a.toLower();
        const QString lb = b.toLower();
        return la != lb ? la < lb : a < b;
    });
    return options;
}

int lateOrderCount(const core::RecordList<core::Order>& orders, const QDate& today) {
    return static_cast<int>(std::count_if(orders.begin(), orders.end(), [&](const core::Order& o) {
        return isOrderOverdue(o, today);
    }));
}

core::RecordList<core::Order> ordersNeedingAttention(const core::RecordList<core::Order>& orders,
                                                     const QDate& today) {
    core::RecordList<core::Order> result;
    for (const core::Order& o : orders) {
        if (isOrderOverdue(o, today) || o.status == core::OrderStatus::painted) result.append(o);
    }
    std::stable_sort(result.begin(), result.end(), [](const core::Order& a, const core::Order& b) {
        return attentionKey(a) < attentionKey(b);
    });
    return result;
}

QString orderListSummary(const core::RecordList<core::Order>& matching) {
    double area = 0.0;
    for (const core::Order& o : matching) area += o.areaM2;
    return base::countText(matching.size(), QStringLiteral("zlecenie"), QStringLiteral("zlecenia"),
                           QStringLiteral("zleceń")) +
           QStringLiteral(" • ") + core::formatDecimal(area, 1) + QStringLiteral(" m²");
}

core::RecordList<core::Order> ordersMatchingCode(const core::RecordList<core::Order>& orders,
                                                 const QString& code,
                                                 const QString& currentCompanyId) {
    core::RecordList<core::Order> result;
    if (const std::optional<QString> orderId = parseOrderQrPayload(code, currentCompanyId)) {
        for (const core::Order& o : orders) {
            if (o.id.toLower() == *orderId) result.append(o);
        }
        return result;
    }
    const QString text = code.trimmed();
    if (text.contains(QLatin1Char(':'))) return result;
    const QString number = text.toLower();
    for (const core::Order& o : orders) {
        if (o.number.toLower() == number) result.append(o);
    }
    return result;
}

}  // namespace korvina::orders
