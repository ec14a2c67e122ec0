/*
 * Pins how the running number is read from an order number for a given year, and how a query for
 * one year's numbers is built. Text that does not fit gives 0 instead of an error.
 */
#include "app/core/records/order_number.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace korvina::core {
namespace {

TEST(OrderNumberSequence, readsTheRunningNumberOfTheYear) {
    struct Case {
        const char* number;
        int year;
        std::int64_t sequence;
    };
    // Prefix, year and an all-digit tail must match exactly. 9223372036854775807 is the largest
    // std::int64_t, so one more gives 0 rather than wrapping.
    const std::vector<Case> cases = {
        {"ZL/2025/0042", 2025, 42},
        {"ZL/2025/0042", 2024, 0},
        {"ZL/2025/42a", 2025, 0},
        {"ZL/2025/7", 2025, 7},
        {"ZL/2025/", 2025, 0},
        {"zl/2025/0042", 2025, 0},
        {"XZL/2025/0042", 2025, 0},
        {"ZL/2025/00/42", 2025, 0},
        {"ZL/2025/-1", 2025, 0},
        {"ZL/2025/9223372036854775807", 2025, 9223372036854775807},
        {"ZL/2025/9223372036854775808", 2025, 0},
        {"ZL/2025/123456789012345678901234567890", 2025, 0},
        {"", 2025, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orderNumberSequence(c.number, c.year), c.sequence) << c.number << " " << c.year;
}

TEST(OrderNumbersLikeQuery, addsTheYearFilterForOrderNumbers) {
    QUrlQuery base;
    base.addQueryItem("select", "order_number");
    const QUrlQuery query = orderNumbersLikeQuery(base, orderNumberYearPattern(2025));
    EXPECT_EQ(query.queryItemValue("order_number", QUrl::FullyDecoded), "like.ZL/2025/%");
    // The wildcard % must travel as %25, since a bare % starts an escape in a URL.
    EXPECT_EQ(query.query(QUrl::FullyEncoded), "select=order_number&order_number=like.ZL/2025/%25");
    EXPECT_EQ(orderNumberLikeFilter("ZL/2026/%"),
              (std::pair<QString, QString>{"order_number", "like.ZL/2026/%"}));
}

}  // namespace
}  // namespace korvina::core
