#include "app/core/order_numbers.h"

#include "app/core/app_state.h"
#include "app/core/backend/backend_error.h"
#include "app/platform/clock.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

namespace korvina::core {
namespace {

class OrderNumbers : public test::TempDirTest {
protected:
    QString nextWithLocal(const QStringList& numbers) {
        AppState state(path(QStringLiteral("data.json")), clock);
        state.change([&](AppData& d) {
            for (const QString& n : numbers) {
                Order o;
                o.number = n;
                d.orders.push_back(o);
            }
        });
        return test::waitFor(nextOrderNumber(state));
    }

    ManualClock clock{QDateTime(QDate(2026, 5, 4), QTime(12, 0))};
};

TEST_F(OrderNumbers, oneAboveTheLargestRunningNumberOfTheYear) {
    const struct {
        QStringList local;
        const char* next;
    } cases[] = {
        {{}, "ZL/2026/0001"},
        {{"ZL/2026/0005", "ZL/2026/0002"}, "ZL/2026/0006"},
        {{"ZL/2026/9999"}, "ZL/2026/10000"},
        {{"ZL/2025/0042", "ZL/2026/12a", "zl/2026/0050", "ZL/2026/0003"}, "ZL/2026/0004"},
    };
    for (const auto& c : cases) EXPECT_EQ(nextWithLocal(c.local), QString::fromUtf8(c.next));
}

TEST(DuplicateOrderNumber, needsTheCodeAndTheNumberAnywhereInTheDescription) {
    using backend::BackendError;
    const auto answer = [](const char* code, const char* message, const char* details,
                           const char* hint) {
        BackendError::Answer a;
        a.httpStatus = 409;
        a.code = QString::fromUtf8(code);
        a.message = QString::fromUtf8(message);
        a.details = QString::fromUtf8(details);
        a.hint = QString::fromUtf8(hint);
        return std::make_exception_ptr(BackendError::answered(backend::Service::Rest, a));
    };
    const struct {
        std::exception_ptr error;
        bool duplicate;
    } cases[] = {
        {answer("23505", "duplicate key violates \"orders_company_id_order_number_key\"", "", ""),
         true},
        {answer("23505", "duplicate key value", "Key (company_id, ORDER_NUMBER)=(c, ZL) exists.",
                ""),
         true},
        {answer("23505", "duplicate key value", "", "check order_number"), true},
        {answer("23505", "duplicate key value violates \"orders_pkey\"", "Key (id)", ""), false},
        {answer("23503", "order_number references nothing", "", ""), false},
        {std::make_exception_ptr(BackendError::transport(backend::ErrorKind::Timeout,
                                                         backend::Service::Rest, "order_number")),
         false},
        {std::make_exception_ptr(std::runtime_error("23505 order_number")), false},
    };
    int i = 0;
    for (const auto& c : cases) EXPECT_EQ(isDuplicateOrderNumber(c.error), c.duplicate) << i++;
}

}  // namespace
}  // namespace korvina::core
