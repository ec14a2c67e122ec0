#pragma once

#include "app/core/app_state.h"
#include "app/core/data_file.h"
#include "app/core/snapshot_file_writer.h"
#include "app/core/workspace.h"
#include "app/platform/clock.h"
#include "app/production/production_records.h"
#include "app/production/record_kinds.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace korvina::production::test {

inline const QString kCompany = QStringLiteral("0b9a9f3e-1c2d-4e5f-8a9b-0c1d2e3f4a5b");

// A signed-out state of one company whose member's rights the test sets, with its data file
// in a fresh folder.
class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        makeState(QDir(m_dir.path()).filePath(QStringLiteral("data.json")));
    }
    void TearDown() override {
        if (!state) return;
        state->dataFile().flushBlocking();
        state->dispose();
    }
    void makeState(const QString& dataFile) {
        state = std::make_unique<core::AppState>(dataFile, clock);
        state->change([](core::AppData& d) {
            d.company.companyId = kCompany;
            d.member.memberRole = core::MemberRole::Owner;
            d.member.memberDisplayName = QStringLiteral("Anna Nowak");
            core::Order order;
            order.id = QStringLiteral("order-1");
            order.number = QStringLiteral("ZL/2026/0001");
            order.itemName = QStringLiteral("Brama");
            order.quantity = 10;
            d.orders = {order};
        });
        ws().edit([](core::WorkspaceData& d) { d.company = kCompany; });
    }
    // A member other than the owner, with the backend's grants and the two order rights.
    void member(bool read, bool edit, bool editOrders, bool viewPrices) {
        state->change([&](core::AppData& d) {
            d.member.memberRole = core::MemberRole::Worker;
            d.member.canEditOrders = editOrders;
            d.member.canViewPrices = viewPrices;
        });
        ws().edit([&](core::WorkspaceData& d) {
            d.readable = read;
            d.editable = edit;
        });
    }
    core::ProductionWorkspace& ws() const { return state->productionWorkspace(); }
    // A record put straight into the store, as a sync would.
    void put(const QString& id, const QString& kind, json::object data) {
        ws().edit([&](core::WorkspaceData& d) {
            d.records.put(core::newWorkspaceRecord(id, kind, std::move(data),
                                                   core::WorkspaceRevision{1},
                                                   core::WorkspaceGeneration{1}));
        });
    }
    json::object defaults(const QString& kind) const {
        RecordDefaultsContext c;
        c.now = clock.now();
        c.member = QStringLiteral("Anna Nowak");
        c.firstResource = QStringLiteral("line-1");
        c.firstBatch = QStringLiteral("batch-1");
        c.firstOrder = QStringLiteral("order-1");
        return productionRecordDefaults(kind, c);
    }

    QTemporaryDir m_dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 3), QTime(14, 5))};
    std::unique_ptr<core::AppState> state;
};

}  // namespace korvina::production::test
