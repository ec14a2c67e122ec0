#pragma once

#include "app/core/records/customer.h"
#include "app/core/records/order.h"
#include "app/orders/order_list.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace korvina::orders {

// The texts of the order list's two modes.
struct OrderListTexts {
    QString title;
    QString subtitle;
    QString addButton;
    QString emptyList;
};
[[nodiscard]] OrderListTexts orderListTexts(bool internalMode);
// The empty list's text for the state it is in: the mode's text, and once the shop has a
// customer, no advice to add one first.
[[nodiscard]] QString emptyOrderListText(bool internalMode, bool hasCustomers);
inline constexpr auto kNoOrdersYet = "Brak zleceń. Przyjmij pierwsze elementy klienta.";

inline constexpr auto kOrderSearchLabel = "Szukaj zlecenia";
inline constexpr auto kOrderSearchHint = "Numer, klient, element lub RAL";
inline constexpr auto kNoMatchingOrders = "Brak zleceń spełniających wybrane filtry.";
inline constexpr auto kAllStages = "Wszystkie etapy";
inline constexpr auto kAllColours = "Wszystkie kolory";
inline constexpr auto kStageFilterLabel = "Etap zlecenia";
inline constexpr auto kColourFilterLabel = "Kolor";
inline constexpr auto kDeadlinesButton = "Terminy i odbiory";
inline constexpr auto kScanQrButton = "Skanuj QR";
// The stage and colour filters stand side by side from this width.
inline constexpr int kOrderFiltersSideBySideWidth = 620;

// One date chip: its period and its text.
struct OrderDateChip {
    OrderDateFilter period;
    QString label;
};

// The order list screen's state and what it shows, without any widget: the filters, the
// matching orders (kept as positions into the state's list, so a refresh copies no order) and
// the page shown, fifty more at a time.
class OrderListModel {
public:
    explicit OrderListModel(bool internalMode);

    [[nodiscard]] bool internalMode() const { return m_filter.internalMode; }
    [[nodiscard]] const OrderListFilter& filter() const { return m_filter; }

    // Each filter change starts again at the first page and recomputes the matches.
    void setSearch(const QString& text);
    void setPeriod(OrderDateFilter period);
    void setStage(std::optional<core::OrderStatus> stage);
    void setColour(std::optional<QString> colour);
    // Adds a page to the shown orders.
    void showMore();

    // Takes the state's lists as they are now (shared, not copied) and recomputes the matches.
    void refresh(const core::RecordList<core::Order>& orders,
                 const core::RecordList<core::Customer>& customers, const QDate& today);

    // Some order of this mode exists at all (else only the empty-list text shows).
    [[nodiscard]] bool hasOrdersOfMode() const { return m_hasOrdersOfMode; }
    [[nodiscard]] int matchingCount() const { return static_cast<int>(m_matching.size()); }
    // The orders of the current page, in list order.
    [[nodiscard]] int shownCount() const;
    [[nodiscard]] const core::Order& shownOrder(int index) const;
    [[nodiscard]] core::RecordList<core::Order> shownOrders() const;
    [[nodiscard]] bool canShowMore() const { return shownCount() < matchingCount(); }
    // "Pokaż kolejne zlecenia (50 z 120)".
    [[nodiscard]] QString showMoreLabel() const;
    // "12 zleceń • 34.5 m²".
    [[nodiscard]] QString summary() const;

    // Late orders of both modes, for the "Opóźnione (n)" chip.
    [[nodiscard]] int lateCount() const { return m_lateCount; }
    [[nodiscard]] QList<OrderDateChip> dateChips() const;
    [[nodiscard]] const QStringList& colourOptions() const { return m_colourOptions; }
    // Orders that need attention (late or painted), for the "Terminy i odbiory" badge.
    [[nodiscard]] int attentionCount() const { return m_attentionCount; }

private:
    // What filtering and sorting need of one order, made when the order (or its customer's
    // name) changes, not on every keystroke. The texts it was made from are kept, shared with
    // the order, to tell whether it still holds.
    struct Row {
        QString id;
        QString number;
        QString itemName;
        QString ralColor;
        QString customerId;
        QString customerName;
        QList<core::OrderItem> items;
        std::optional<QDateTime> dueAt;
        QDateTime receivedAt;
        QString searchKey;    // "number itemName ralColor customer", lower case
        QStringList colours;  // trimmed
        QStringList lowerColours;
        std::optional<QDate> dueDay;  // local
        qint64 dueKey = 0;
        qint64 receivedKey = 0;
        // Kept here so that filtering and counting walk the rows alone, not every order.
        bool isInternal = false;
        core::OrderStatus status = core::OrderStatus::accepted;
        double areaM2 = 0.0;
    };
    [[nodiscard]] bool rowHolds(const Row& row, const core::Order& o,
                                const QString& customerName) const;
    [[nodiscard]] Row makeRow(const core::Order& o, const QString& customerName) const;
    [[nodiscard]] bool late(qsizetype position) const;
    [[nodiscard]] bool passes(qsizetype position, const QString& needle) const;
    void recompute();
    void sumArea();

    OrderListFilter m_filter;
    int m_shown = kOrderListPageSize;
    core::RecordList<core::Order> m_orders;
    core::RecordList<core::Customer> m_customers;
    QDate m_today;
    std::vector<Row> m_rows;      // one per position in m_orders
    QList<qsizetype> m_matching;  // positions in m_orders
    // The search the matches were made for: a longer query that contains it only narrows them.
    QString m_needle;
    double m_matchingArea = 0.0;
    bool m_hasOrdersOfMode = false;
    int m_lateCount = 0;
    int m_attentionCount = 0;
    QStringList m_colourOptions;
};

// The "Terminy i odbiory" rows: order number, client ("Klient" when unknown), "Opóźnione" or
// "Gotowe".
struct AttentionRow {
    QString number;
    QString client;
    bool late = false;
    QString state;
};
[[nodiscard]] QList<AttentionRow> attentionRows(const core::RecordList<core::Order>& orders,
                                                const core::RecordList<core::Customer>& customers,
                                                const QDate& today);
inline constexpr auto kNoAttentionOrders = "Brak opóźnionych i gotowych zleceń.";

}  // namespace korvina::orders
