/*
 * Pins the text forms of an order status: which stored words the parser accepts, and which name
 * and label each status gives. Unknown text in these cases becomes accepted instead of failing.
 */
#include "app/core/records/order_status.h"

#include <gtest/gtest.h>

namespace korvina::core {
namespace {

TEST(OrderStatusText, parsesExactNamesOnly) {
    struct Case {
        const char* text;
        OrderStatus status;
    };
    // Three further words, coating, quality and ready, all read as painted. A leading
    // "OrderStatus." is dropped, but the rest must still match in case, so "OrderStatus.Painted"
    // falls back to accepted.
    const std::vector<Case> cases = {
        {"accepted", OrderStatus::accepted},
        {"painted", OrderStatus::painted},
        {"coating", OrderStatus::painted},
        {"quality", OrderStatus::painted},
        {"ready", OrderStatus::painted},
        {"collected", OrderStatus::collected},
        {"Painted", OrderStatus::accepted},
        {"COLLECTED", OrderStatus::accepted},
        {" painted", OrderStatus::accepted},
        {"", OrderStatus::accepted},
        {"unknown", OrderStatus::accepted},
        {"OrderStatus.painted", OrderStatus::painted},
        {"OrderStatus.collected", OrderStatus::collected},
        {"OrderStatus.Painted", OrderStatus::accepted},
    };
    for (const auto& c : cases) EXPECT_EQ(orderStatusFromText(c.text), c.status) << c.text;
}

TEST(OrderStatusText, storesTheBareNameAndShowsAPolishLabel) {
    struct Case {
        OrderStatus status;
        const char* name;
        const char* label;
    };
    const std::vector<Case> cases = {
        {OrderStatus::accepted, "accepted", "Przyjęte"},
        {OrderStatus::painted, "painted", "Pomalowane"},
        {OrderStatus::collected, "collected", "Odebrane"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(orderStatusName(c.status), c.name);
        EXPECT_EQ(orderStatusLabel(c.status), QString::fromUtf8(c.label));
        // The written name must parse back to the same status, or a saved order would change on
        // loading.
        EXPECT_EQ(orderStatusFromText(orderStatusName(c.status)), c.status);
    }
}

}  // namespace
}  // namespace korvina::core
