#include "app/orders/order_copy.h"

#include "tests/support/order_fixtures.h"

#include <gtest/gtest.h>

namespace korvina::orders {
namespace {

using test::item;

TEST(CopyOrderWith, derivesSummaryFromItems) {
    const core::Order base = test::order(QStringLiteral("ZL/2026/0001"), 3);
    struct Case {
        QList<core::OrderItem> items;
        const char* name;
        int quantity;
        double area;
        const char* colour;
    };
    const Case cases[] = {
        {{item("Brama", 2, 3.5, "RAL 9005")}, "Brama", 2, 3.5, "RAL 9005"},
        {{item("Brama", 1, 1, "RAL 9005"), item("Furtka", 2, 0.5, ""),
          item("Słupek", 3, 0.25, "RAL 9005"), item("Przęsło", 1, 2, "RAL 7016")},
         "Brama i 3 więcej",
         7,
         3.75,
         "RAL 9005, RAL 7016"},
        {{}, "Brama", 0, 0.0, ""},  // no items keep the name
    };
    for (const Case& c : cases) {
        OrderReplacements r;
        r.items = c.items;
        const core::Order copy = copyOrderWith(base, r);
        EXPECT_EQ(copy.items, c.items);
        EXPECT_EQ(copy.itemName, QString::fromUtf8(c.name));
        EXPECT_EQ(copy.quantity, c.quantity);
        EXPECT_DOUBLE_EQ(copy.areaM2, c.area);
        EXPECT_EQ(copy.ralColor, QString::fromUtf8(c.colour));
    }
}

TEST(CopyOrderWith, replacesOnlyWhatIsGivenAndClearingWins) {
    core::Order base = test::order(QStringLiteral("ZL/2026/0001"), 3);
    base.acceptedByName = QStringLiteral("Anna");
    base.reservedPowderId = QStringLiteral("p-old");
    base.primerPowderId = QStringLiteral("pp-old");
    base.collectedAt = QDateTime(QDate(2026, 3, 1), QTime(12, 0));

    OrderReplacements r;
    r.amountPaid = 50.0;
    r.paymentStatus = core::PaymentStatus::Partial;
    r.paymentDueAt = QDate(2026, 4, 1);
    r.reservedPowderId = QStringLiteral("p-new");
    r.clearReservedPowder = true;
    r.reservedPowderKg = 1.5;
    r.clearCollectedAt = true;
    const core::Order copy = copyOrderWith(base, r);

    EXPECT_EQ(copy.reservedPowderId, std::nullopt);
    EXPECT_DOUBLE_EQ(copy.reservedPowderKg, 1.5);
    EXPECT_EQ(copy.primerPowderId, QStringLiteral("pp-old"));
    EXPECT_EQ(copy.collectedAt, std::nullopt);

    core::Order expected = base;
    expected.amountPaid = 50.0;
    expected.paymentStatus = core::PaymentStatus::Partial;
    expected.paymentDueAt = QDate(2026, 4, 1);
    expected.reservedPowderId.reset();
    expected.reservedPowderKg = 1.5;
    expected.collectedAt.reset();
    EXPECT_EQ(copy, expected);
    EXPECT_EQ(copyOrderWith(base, {}), base);
}

}  // namespace
}  // namespace korvina::orders
