#include "app/orders/client_order_start.h"

#include "tests/support/customer_test_support.h"

#include <gtest/gtest.h>

namespace korvina::orders {
namespace {

using customers::test::customer;

using ClientOrderStartTest = customers::test::OfflineStateTest;

TEST_F(ClientOrderStartTest, startingAClientOrderAsksForACustomerFirst) {
    struct Case {
        const char* name;
        bool editOrders;
        bool manageCustomers;
        bool haveCustomer;
        bool formAddsCustomer;
        std::optional<QString> message;
        int formsOpened;
        int ordersOpened;
    };
    const Case cases[] = {
        {"no right to edit orders", false, true, true, false, std::nullopt, 0, 0},
        {"customers exist", true, false, true, false, std::nullopt, 0, 1},
        {"may not add customers", true, false, false, false,
         QStringLiteral("Poproś właściciela o dodanie klienta."), 0, 0},
        {"form adds one", true, true, false, true, std::nullopt, 1, 1},
        {"form cancelled", true, true, false, false, std::nullopt, 1, 0},
    };
    for (const Case& c : cases) {
        state.change([&](core::AppData& d) {
            d.member.memberRole = core::MemberRole::Worker;
            d.member.canEditOrders = c.editOrders;
            d.member.canManageCustomers = c.manageCustomers;
            d.customers.clear();
            if (c.haveCustomer) d.customers << customer(QStringLiteral("k1"), QStringLiteral("A"));
        });
        int forms = 0;
        int orders = 0;
        ClientOrderStart start;
        start.showCustomerForm = [&] {
            ++forms;
            if (c.formAddsCustomer)
                state.change([](core::AppData& d) {
                    d.customers << customer(QStringLiteral("k9"), QStringLiteral("Nowy"));
                });
        };
        start.screenShown = [] { return true; };
        start.showNewOrderDialog = [&] { ++orders; };
        EXPECT_EQ(startClientOrder(state, start), c.message) << c.name;
        EXPECT_EQ(forms, c.formsOpened) << c.name;
        EXPECT_EQ(orders, c.ordersOpened) << c.name;
    }
}

}  // namespace
}  // namespace korvina::orders
