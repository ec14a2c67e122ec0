#include "app/core/records/payment_status.h"

#include "app/core/records/order.h"

#include <gtest/gtest.h>

namespace korvina::core {
namespace {

TEST(PaymentStatusText, storesEachStatusAsItsNameAndReadsItBack) {
    const std::pair<PaymentStatus, const char*> cases[] = {
        {PaymentStatus::Paid, "paid"},
        {PaymentStatus::Partial, "partial"},
        {PaymentStatus::Overdue, "overdue"},
        {PaymentStatus::Unpaid, "unpaid"},
    };
    for (const auto& [status, text] : cases) {
        EXPECT_EQ(paymentStatusText(status), QString::fromUtf8(text));
        EXPECT_EQ(paymentStatusFromText(QString::fromUtf8(text)), status) << text;
    }
}

// Only "paid" ever counted as paid; any other text is an order still to be paid.
TEST(PaymentStatusText, unknownTextReadsAsUnpaidInBothRecordForms) {
    for (const char* text : {"", "Paid", " paid", "refunded"}) {
        EXPECT_EQ(paymentStatusFromText(QString::fromUtf8(text)), PaymentStatus::Unpaid) << text;
    }
    Order order;
    order.id = QStringLiteral("o-1");
    order.number = QStringLiteral("ZL/2025/0001");
    order.receivedAt = QDateTime(QDate(2025, 3, 1), QTime(9, 15));
    order.paymentStatus = PaymentStatus::Paid;
    json::object local = orderToJson(order);
    local["paymentStatus"] = "refunded";
    EXPECT_EQ(orderFromJson(local).paymentStatus, PaymentStatus::Unpaid);
    json::object row = orderToRow(order, QStringLiteral("c-1"));
    EXPECT_EQ(row.at("payment_status"), "paid");
    row["payment_status"] = "refunded";
    EXPECT_EQ(orderFromBackendRow(row).paymentStatus, PaymentStatus::Unpaid);
}

}  // namespace
}  // namespace korvina::core
