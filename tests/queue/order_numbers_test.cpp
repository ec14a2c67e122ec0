#include "app/core/order_numbers.h"

#include "app/core/app_state.h"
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

}  // namespace
}  // namespace korvina::core
