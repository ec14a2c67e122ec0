#pragma once

// A shop on a state without a connection for the stock tests: every change is queued, and the
// local lists show it as they will after the replay.

#include "app/core/app_state.h"
#include "app/platform/clock.h"
#include "tests/support/temp_dir.h"

#include <memory>

namespace korvina::stock::test_support {

inline core::Powder testPowder(const char* id, const char* ral, double kg, double cost = 0,
                               bool primer = false, const char* finish = "Gładka matowa") {
    core::Powder p;
    p.id = QString::fromUtf8(id);
    p.name = p.id;
    p.ralColor = QString::fromUtf8(ral);
    p.finish = QString::fromUtf8(finish);
    p.quantityKg = kg;
    p.minimumKg = 5;
    p.unitCost = cost;
    p.isPrimer = primer;
    return p;
}

// The owner of "company-1", who may see prices.
class OfflineStockTest : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        state = std::make_unique<core::AppState>(path(QStringLiteral("data.json")), clock);
        state->change([](core::AppData& d) {
            d.company.companyId = QStringLiteral("company-1");
            d.syncedUserId = QStringLiteral("u1");
            d.member.memberRole = core::MemberRole::Owner;
            d.member.canViewPrices = true;
        });
    }
    [[nodiscard]] core::Powder local(const char* id) const {
        return *core::findPowderById(state->data().powders, QString::fromUtf8(id));
    }

    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
    std::unique_ptr<core::AppState> state;
};

}  // namespace korvina::stock::test_support
