#include "app/orders/order_detail_model.h"

#include "tests/support/order_fixtures.h"

#include <gtest/gtest.h>

namespace korvina::orders {
namespace {

using json::object;

TEST(OrderHistory, rowsByEventTypeWithFallbacks) {
    const QDateTime at(QDate(2026, 3, 10), QTime(14, 5));
    const QString iso = base::formatIsoDateTime(at);
    const QString when = at.toString(QStringLiteral("dd.MM.yyyy, HH:mm"));
    struct Case {
        object entry;
        OrderHistoryRow expected;
    };
    const std::vector<Case> cases{
        {object{{"event_type", "accepted"},
                {"actor_name", "Anna"},
                {"summary", "Przyjęto"},
                {"created_at", base::toJsonString(iso)}},
         {OrderHistoryRow::Icon::accepted, QStringLiteral("Przyjęto"),
          QStringLiteral("Anna • ") + when}},
        {object{{"event_type", "status_changed"},
                {"actor_name", nullptr},
                {"created_at", base::toJsonString(iso)}},
         {OrderHistoryRow::Icon::status, QStringLiteral("Zmieniono zlecenie"),
          QStringLiteral("System Korvina • ") + when}},
        {object{
             {"event_type", "payment_changed"}, {"summary", "Zapłata"}, {"created_at", "wczoraj"}},
         {OrderHistoryRow::Icon::payment, QStringLiteral("Zapłata"),
          QStringLiteral("System Korvina • brak daty")}},
        {object{{"event_type", "note"}},
         {OrderHistoryRow::Icon::edit, QStringLiteral("Zmieniono zlecenie"),
          QStringLiteral("System Korvina • brak daty")}},
    };
    for (const Case& c : cases) EXPECT_EQ(orderHistoryRow(c.entry), c.expected);
}

TEST(OrderDetailHeader, internalOrdersAndServiceAmounts) {
    core::AppData data;
    core::Order o = test::order(QStringLiteral("PW/1"), 2);
    o.isInternal = true;
    o.acceptedByName = QStringLiteral("  ");
    o.requiresSandblasting = true;
    o.sandblastingBillingMode = QStringLiteral("hour");
    o.sandblastingHours = 1.5;
    o.sandblastingHourlyRate = 100.0;
    const OrderDetailHeader h = orderDetailHeader(data, o, QDate(2026, 3, 10));
    EXPECT_EQ(h.client, QStringLiteral("Produkcja własna • bez rozliczenia"));
    EXPECT_TRUE(h.acceptedBy.isEmpty());
    ASSERT_EQ(h.serviceLines.size(), 1);
    EXPECT_TRUE(h.serviceLines[0].startsWith(QStringLiteral("Piaskowanie • ")));
    EXPECT_TRUE(h.serviceLines[0].endsWith(QStringLiteral(" • 150.00 zł")));
    EXPECT_EQ(
        orderElementLine(test::item(QStringLiteral("Brama"), 2, 1.5, QStringLiteral("RAL 9005"))),
        QStringLiteral("2 szt. • 1.50 m² • RAL 9005"));
}

}  // namespace
}  // namespace korvina::orders
