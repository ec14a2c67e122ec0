// Where the owner's payment goes: straight to the dialog until the order has an issued invoice.
#include "tests/support/orders_backend_fixture.h"

#include "app/orders/order_payments.h"
#include "app/orders/order_pricing_edit.h"
#include "app/platform/app_error.h"

namespace korvina::orders {
namespace {

class OrderPaymentEntryBackend : public OrdersBackendTest {};

TEST_F(OrderPaymentEntryBackend, anIssuedInvoiceOfTheOrderLeadsToItsInvoices) {
    const core::Order order =
        test::waitFor(createOrder(*state, newOrder(addPowder(10.0, 60.0)))).order;
    EXPECT_EQ(test::waitFor(paymentEntryFor(*state, order)), PaymentEntry::PaymentDialog);

    backend.sql(QStringLiteral("insert into sales_invoices (id, company_id, order_id, state) "
                               "values (gen_random_uuid(), $1, $2, 'draft')"),
                {companyId, order.id});
    EXPECT_EQ(test::waitFor(paymentEntryFor(*state, order)), PaymentEntry::PaymentDialog);

    backend.sql(QStringLiteral("update sales_invoices set state = 'issued' where order_id = $1"),
                {order.id});
    EXPECT_EQ(test::waitFor(paymentEntryFor(*state, order)), PaymentEntry::OrderInvoices);
}

TEST_F(OrderPaymentEntryBackend, anotherShopsInvoiceIsNotSeenAndTheCheckNeedsTheBackend) {
    const core::Order order =
        test::waitFor(createOrder(*state, newOrder(addPowder(10.0, 60.0)))).order;
    const test::TestUser stranger = backend.createUser();
    const QString otherCompany = backend.createCompany(stranger);
    backend.sql(QStringLiteral("insert into sales_invoices (id, company_id, order_id, state) "
                               "values (gen_random_uuid(), $1, $2, 'issued')"),
                {otherCompany, order.id});
    EXPECT_EQ(test::waitFor(paymentEntryFor(*state, order)), PaymentEntry::PaymentDialog);

    auto offline = offlineState();
    EXPECT_THROW(test::waitFor(paymentEntryFor(*offline, order)), AppError);
}

class OrderPaymentBackend : public OrdersBackendTest {};

// Paid in full, then the price goes up: the backend holds the order as partly paid.
TEST_F(OrderPaymentBackend, aPaidOrderWhosePriceRisesIsPartlyPaid) {
    const core::Order order =
        test::waitFor(createOrder(*state, newOrder(addPowder(10.0, 60.0)))).order;
    ASSERT_EQ(test::waitFor(saveOrderPayment(*state, order, 80.0, std::nullopt)), std::nullopt);
    ASSERT_EQ(base::toQString(backendOrder(order.id).at("payment_status").as_string()),
              QStringLiteral("paid"));

    OrderPricingForm form = orderPricingFormFor(stored(order.id), state->data().powders);
    form.paintingPrice = QStringLiteral("30");
    ASSERT_EQ(test::waitFor(saveOrderPricing(*state, stored(order.id), form)), std::nullopt);
    const json::object row = backendOrder(order.id);
    EXPECT_DOUBLE_EQ(number(row, "revenue_gross"), 120.0);
    EXPECT_EQ(base::toQString(row.at("payment_status").as_string()), QStringLiteral("partial"));
    EXPECT_EQ(stored(order.id).paymentStatus, core::PaymentStatus::Partial);
}

}  // namespace
}  // namespace korvina::orders
