#pragma once

// A shop without a connection for the knowledge tests, and the shipped documents as JSON to
// break in one place.

#include "app/knowledge/asset_files.h"

#include "app/base/json.h"
#include "app/core/app_state.h"
#include "app/platform/clock.h"
#include "tests/support/temp_dir.h"

#include <memory>

namespace korvina::knowledge::test_support {

inline json::object shippedDocument(const QString& asset) {
    return base::parseJson(readAsset(asset)).as_object();
}

inline core::Applicator applicator(const char* id, const char* name, const char* model) {
    return core::Applicator{
        QString::fromUtf8(id), QString::fromUtf8(name), QString::fromUtf8(model), {}, {}, {}};
}

// The owner of "company-1", signed out: every change is queued.
class OfflineShopTest : public test::TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        state = std::make_unique<core::AppState>(path(QStringLiteral("data.json")), clock);
        state->change([](core::AppData& d) {
            d.company.companyId = QStringLiteral("11111111-1111-4111-8111-111111111111");
            d.syncedUserId = QStringLiteral("u1");
            d.member.memberRole = core::MemberRole::Owner;
        });
    }
    void setApplicators(core::RecordList<core::Applicator> list) {
        state->change([&](core::AppData& d) { d.applicators = std::move(list); });
    }

    ManualClock clock{QDateTime(QDate(2026, 3, 10), QTime(9, 0))};
    std::unique_ptr<core::AppState> state;
};

}  // namespace korvina::knowledge::test_support
