#include "app/core/app_data.h"
#include "app/orders/order_card_model.h"
#include "app/orders/order_list_model.h"
#include "tests/support/order_fixtures.h"

#include <gtest/gtest.h>

namespace korvina::orders {
namespace {

using test::order;

const QDate kToday = QDate::currentDate();

TEST(OrderListModel, PagesByFiftyAndFilterChangesStartAgain) {
    core::RecordList<core::Order> orders;
    for (int i = 0; i < 120; ++i) orders.append(order(QStringLiteral("ZL/%1").arg(i), 3, kToday));
    OrderListModel model(false);
    model.refresh(orders, {}, kToday);
    const std::vector<std::pair<int, bool>> steps{{50, true}, {100, true}, {120, false}};
    for (const auto& [shown, more] : steps) {
        EXPECT_EQ(model.shownCount(), shown);
        EXPECT_EQ(model.canShowMore(), more);
        if (more) model.showMore();
    }
    EXPECT_EQ(model.showMoreLabel(), QStringLiteral("Pokaż kolejne zlecenia (120 z 120)"));
    // A refresh keeps the open page, a filter change goes back to the first one.
    model.refresh(orders, {}, kToday);
    EXPECT_EQ(model.shownCount(), 120);
    model.setSearch(QStringLiteral("zl"));
    EXPECT_EQ(model.shownCount(), 50);
    EXPECT_EQ(model.showMoreLabel(), QStringLiteral("Pokaż kolejne zlecenia (50 z 120)"));
}

TEST(OrderListModel, ModesFiltersSummaryAndLateChip) {
    core::Order late = order(QStringLiteral("ZL/1"), -2, kToday);
    core::Order tomorrow = order(QStringLiteral("ZL/2"), 1, kToday);
    tomorrow.ralColor = QStringLiteral("RAL 9005");
    tomorrow.areaM2 = 1.25;
    core::Order internalLate = order(QStringLiteral("PW/1"), -1, kToday);
    internalLate.isInternal = true;
    internalLate.customerId.clear();
    core::Customer c{QStringLiteral("c1"), QStringLiteral("Kowalski Sp.")};
    const core::RecordList<core::Order> all{late, tomorrow, internalLate};

    OrderListModel internal(true);
    internal.refresh({internalLate}, {}, kToday);
    OrderListModel customer(false);
    customer.refresh({internalLate}, {}, kToday);
    EXPECT_TRUE(internal.hasOrdersOfMode());
    EXPECT_FALSE(customer.hasOrdersOfMode());

    customer.refresh(all, {c}, kToday);
    EXPECT_EQ(customer.lateCount(), 2);  // both modes
    EXPECT_EQ(customer.dateChips().last().label, QStringLiteral("Opóźnione (2)"));
    EXPECT_EQ(customer.summary(), QStringLiteral("2 zlecenia • 3.3 m²"));
    EXPECT_EQ(customer.shownOrder(0).number, QStringLiteral("ZL/1"));  // late first
    EXPECT_EQ(customer.attentionCount(), 2);

    struct Case {
        OrderDateFilter period;
        QString search;
        QStringList numbers;
    };
    const std::vector<Case> cases{
        {OrderDateFilter::tomorrow, {}, {QStringLiteral("ZL/2")}},
        {OrderDateFilter::today, {}, {}},
        {OrderDateFilter::overdue, {}, {QStringLiteral("ZL/1")}},
        {OrderDateFilter::all, QStringLiteral(" ral 9005 "), {QStringLiteral("ZL/2")}},
        {OrderDateFilter::all,
         QStringLiteral("kowalski"),
         {QStringLiteral("ZL/1"), QStringLiteral("ZL/2")}},
    };
    for (const Case& k : cases) {
        customer.setPeriod(k.period);
        customer.setSearch(k.search);
        QStringList numbers;
        for (const core::Order& o : customer.shownOrders()) numbers.append(o.number);
        EXPECT_EQ(numbers, k.numbers) << k.search.toStdString();
    }
}

core::AppData shop(const QString& role, bool editOrders, bool viewPrices, bool ownProduction) {
    core::AppData d;
    d.company.companyId = QStringLiteral("company-1");
    d.member.memberRole = core::memberRoleFromText(role);
    d.member.canEditOrders = editOrders;
    d.member.canViewPrices = viewPrices;
    d.member.canManageInternalProduction = ownProduction;
    d.customers.append(
        {QStringLiteral("c1"), QStringLiteral("Kowalski"), {}, {}, QStringLiteral("500 100 200")});
    return d;
}

QStringList keys(const QList<OrderMenuEntry>& entries) {
    QStringList k;
    for (const OrderMenuEntry& e : entries)
        k.append(e.isDivider() ? QStringLiteral("-") : orderCardActionName(*e.action));
    return k;
}

// The model keeps each order's search key, colours and due day between refreshes; after any
// edit its list must still be exactly what the plain filter gives, for every filter and for a
// query that grows letter by letter.
TEST(OrderListModel, KeptRowsFollowEveryEditAndMatchThePlainFilter) {
    using test::item;
    core::RecordList<core::Order> orders;
    for (int i = 0; i < 12; ++i) {
        core::Order o = order(QStringLiteral("ZL/%1").arg(i),
                              i % 4 == 3 ? std::nullopt : std::optional(i - 4), kToday);
        o.receivedAt = o.receivedAt.addSecs(i * 3600);
        o.customerId = QStringLiteral("c%1").arg(i % 3);
        if (i % 2)
            o.items = {item(QStringLiteral("Brama"), 1, 1.0, QStringLiteral("RAL 9005 "))};
        else
            o.ralColor = QStringLiteral("RAL 7016, RAL 9005");
        if (i == 5) o.status = core::OrderStatus::collected;
        if (i == 6) o.status = core::OrderStatus::painted;
        orders.append(o);
    }
    core::RecordList<core::Customer> customers{{QStringLiteral("c0"), QStringLiteral("Kowalski")},
                                               {QStringLiteral("c1"), QStringLiteral("Ślusarski")},
                                               {QStringLiteral("c2"), QStringLiteral("Nowak")}};
    OrderListModel model(false);
    const auto check = [&](const char* step) {
        const std::vector<OrderListFilter> filters{
            {false, {}, OrderDateFilter::all, {}, {}},
            {false, QStringLiteral("ślu"), OrderDateFilter::all, {}, {}},
            {false, QStringLiteral("zl/1"), OrderDateFilter::week, {}, {}},
            {false, {}, OrderDateFilter::overdue, {}, {}},
            {false, {}, OrderDateFilter::today, {}, QStringLiteral(" ral 9005")},
            {false,
             QStringLiteral("brama"),
             OrderDateFilter::tomorrow,
             core::OrderStatus::accepted,
             {}},
        };
        for (const OrderListFilter& f : filters) {
            model.setSearch(f.search);
            model.setPeriod(f.period);
            model.setStage(f.stage);
            model.setColour(f.colour);
            while (model.canShowMore()) model.showMore();
            QStringList shown;
            for (const core::Order& o : model.shownOrders()) shown << o.number;
            QStringList plain;
            for (const core::Order& o : matchingOrders(orders, customers, f, kToday))
                plain << o.number;
            EXPECT_EQ(shown, plain) << step << " " << f.search.toStdString();
        }
        model.setPeriod(OrderDateFilter::all);
        model.setStage(std::nullopt);
        model.setColour(std::nullopt);
        QString query;
        for (const QChar c : QStringLiteral("zl/1")) {
            query += c;
            model.setSearch(query);
            OrderListFilter f;
            f.search = query;
            EXPECT_EQ(model.shownOrders(), matchingOrders(orders, customers, f, kToday))
                << step << " " << query.toStdString();
        }
        OrderListFilter last;
        last.search = query;
        EXPECT_EQ(model.summary(),
                  orderListSummary(matchingOrders(orders, customers, last, kToday)))
            << step;
        EXPECT_EQ(model.colourOptions(), orderColourOptions(orders)) << step;
        EXPECT_EQ(model.lateCount(), lateOrderCount(orders, kToday)) << step;
        EXPECT_EQ(model.attentionCount(), ordersNeedingAttention(orders, kToday).size()) << step;
    };
    model.refresh(orders, customers, kToday);
    check("first");
    orders[1].number = QStringLiteral("ZL/99");
    orders[2].dueAt = orders[2].dueAt->addDays(10);
    orders[3].items = {item(QStringLiteral("Krata"), 2, 1.0, QStringLiteral("RAL 3020"))};
    orders[4].status = core::OrderStatus::collected;
    orders[6].status = core::OrderStatus::accepted;
    orders[8].isInternal = true;
    orders[10].areaM2 += 2.5;
    customers[1].name = QStringLiteral("Zielony");
    orders.move(0, 7);
    orders.removeAt(9);
    orders.insert(2, order(QStringLiteral("ZL/100"), 0, kToday));
    model.refresh(orders, customers, kToday);
    check("after edits");
    model.refresh(orders, customers, kToday.addDays(3));
    model.refresh(orders, customers, kToday);
    check("after another day");
    // Orders moved to another customer, the customers untouched: their rows take the new name.
    const qsizetype toNowak =
        orders.indexWhere([](const core::Order& o) { return o.customerId != "c2"; });
    const qsizetype fromNowak =
        orders.indexWhere([](const core::Order& o) { return o.customerId == "c2"; });
    ASSERT_TRUE(toNowak >= 0 && fromNowak >= 0);
    orders[toNowak].customerId = QStringLiteral("c2");
    orders[fromNowak].customerId = QStringLiteral("c0");
    model.refresh(orders, customers, kToday);
    check("after a change of customer");
    OrderListFilter byName;
    byName.search = QStringLiteral("nowak");
    model.setSearch(byName.search);
    while (model.canShowMore()) model.showMore();
    EXPECT_EQ(model.shownOrders(), matchingOrders(orders, customers, byName, kToday));
}

TEST(OrderCardMenu, EntriesByRoleFlagsAndWidth) {
    core::Order client = order(QStringLiteral("ZL/1"), 3, kToday);
    core::Order internal = client;
    internal.isInternal = true;
    internal.customerId.clear();
    struct Case {
        const char* name;
        core::AppData data;
        core::Order order;
        bool compact;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"owner compact",
         shop(QStringLiteral("owner"), false, false, false),
         client,
         true,
         {"element", "gallery", "settlement", "payment", "sms", "quality", "-", "acceptance",
          "release", "delete"}},
        {"owner wide",
         shop(QStringLiteral("owner"), false, false, false),
         client,
         false,
         {"acceptance", "release", "delete"}},
        {"worker without prices",
         shop(QStringLiteral("worker"), true, false, false),
         client,
         true,
         {"element", "gallery", "sms", "quality", "-", "acceptance", "release", "delete"}},
        {"worker without edit rights",
         shop(QStringLiteral("worker"), false, true, false),
         client,
         true,
         {"sms", "-", "acceptance", "release"}},
        {"worker on own production without its right",
         shop(QStringLiteral("worker"), true, true, false),
         internal,
         false,
         {"acceptance", "release"}},
        {"worker on own production with its right",
         shop(QStringLiteral("worker"), true, true, true),
         internal,
         false,
         {"acceptance", "release", "delete"}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(keys(orderMenuEntries(k.data, k.order, k.compact)), k.expected) << k.name;
    }
    // The SMS entry needs a client with a phone.
    core::AppData noPhone = shop(QStringLiteral("owner"), true, true, true);
    noPhone.customers[0].phone = QStringLiteral("  ");
    for (const OrderMenuEntry& e : orderMenuEntries(noPhone, client, true)) {
        if (e.action == OrderCardAction::sms) {
            EXPECT_FALSE(e.enabled);
        }
    }
}

TEST(OrderCardContent, MoneyLinesAndButtonsFollowTheRights) {
    core::Order o = order(QStringLiteral("ZL/1"), -1, kToday);
    o.revenueGross = 246.0;
    o.amountPaid = 46.0;
    o.addVat = true;
    o.paintingPricePerM2 = 100.0;  // 2 m²: net 200
    const core::AppData owner = shop(QStringLiteral("owner"), false, false, false);
    OrderCardContent c = orderCardContent(owner, o, kToday);
    EXPECT_EQ(c.title, QStringLiteral("ZL/1 • Brama"));
    EXPECT_EQ(c.subtitle, QStringLiteral("Kowalski • 1 szt. • 2.00 m²"));
    EXPECT_EQ(c.priceLine.value_or(QString()),
              QStringLiteral("Netto: 200.00 zł • Brutto: 246.00 zł"));
    EXPECT_EQ(c.paymentBadge.value_or(QString()), QStringLiteral("DO ZAPŁATY: 200.00 zł"));
    EXPECT_TRUE(c.overdue);
    EXPECT_TRUE(c.dueLine->startsWith(QStringLiteral("OPÓŹNIONE • Po terminie o 1 dzień • ")));

    o.status = core::OrderStatus::collected;
    o.paymentStatus = core::PaymentStatus::Paid;
    c = orderCardContent(owner, o, kToday);
    EXPECT_FALSE(c.overdue);
    EXPECT_EQ(c.paymentBadge.value_or(QString()), QStringLiteral("✓ ZAPŁACONO"));

    const core::AppData noPrices = shop(QStringLiteral("worker"), true, false, false);
    c = orderCardContent(noPrices, o, kToday);
    EXPECT_FALSE(c.priceLine);
    EXPECT_FALSE(c.paymentBadge);
    OrderCardActions a = orderCardActions(noPrices, o, true, false);
    EXPECT_FALSE(a.payment);
    EXPECT_FALSE(a.settlement);
    EXPECT_TRUE(a.quality);
    EXPECT_TRUE(a.smsEnabled);

    core::Order internal = o;
    internal.isInternal = true;
    internal.customerId.clear();
    c = orderCardContent(owner, internal, kToday);
    EXPECT_TRUE(c.subtitle.startsWith(QStringLiteral("Produkcja własna")));
    EXPECT_FALSE(c.priceLine);
    a = orderCardActions(owner, internal, true, false);
    EXPECT_FALSE(a.edit);
    EXPECT_EQ(a.smsLabel, QStringLiteral("Klient nie ma numeru telefonu"));

    const core::AppData viewer = shop(QStringLiteral("worker"), false, true, false);
    a = orderCardActions(viewer, o, true, false);
    EXPECT_TRUE(a.stageBadge);
    EXPECT_FALSE(a.stageChoice || a.edit || a.addPhoto || a.gallery || a.quality);
    EXPECT_TRUE(a.more);

    EXPECT_FALSE(orderCardCompact(720.0));
    EXPECT_TRUE(orderCardCompact(719.9));
}

}  // namespace
}  // namespace korvina::orders
