#include "app/core/permissions.h"

#include "app/core/app_state.h"
#include "app/platform/clock.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace korvina::core {
namespace {

class PermissionsTest : public test::TempDirTest {
protected:
    void setMember(MemberPermissions m, std::optional<QString> companyId = QStringLiteral("c-1")) {
        m_state.change([&](AppData& d) {
            d.member = m;
            d.company.companyId = companyId;
        });
    }
    ManualClock m_clock;
    AppState m_state{path(QStringLiteral("data.json")), m_clock};
};

MemberPermissions noFlags(const char* role) {
    MemberPermissions m;
    m.memberRole = memberRoleFromText(QString::fromUtf8(role));
    m.canManageCustomers = false;
    m.canEditOrders = false;
    return m;
}

TEST_F(PermissionsTest, theOwnerPassesEveryTestWithAllFlagsFalse) {
    setMember(noFlags("owner"));
    EXPECT_TRUE(isOwner(m_state));
    EXPECT_TRUE(canEditOrdersOrOwner(m_state));
    EXPECT_TRUE(canManageInventoryOrOwner(m_state));
    EXPECT_TRUE(canViewStatisticsOrOwner(m_state));
    EXPECT_TRUE(canViewPricesOrOwner(m_state));
    EXPECT_TRUE(canManageCustomersOrOwner(m_state));
    EXPECT_TRUE(canManageInternalProductionOrOwner(m_state));
    EXPECT_TRUE(canManageEmployeesOrOwner(m_state));
    EXPECT_TRUE(assistantAvailable(m_state));
    EXPECT_EQ(accessSignature(m_state), QStringLiteral("owner/true/true/true/true"));
}

TEST_F(PermissionsTest, otherMembersHaveOnlyWhatTheirFlagsGive) {
    setMember(noFlags("manager"));
    EXPECT_FALSE(isOwner(m_state));
    EXPECT_FALSE(canEditOrdersOrOwner(m_state));
    EXPECT_FALSE(canViewPricesOrOwner(m_state));
    EXPECT_FALSE(assistantAvailable(m_state));
    EXPECT_EQ(accessSignature(m_state), QStringLiteral("manager/false/false/false/false"));

    MemberPermissions stats = noFlags("worker");
    stats.canViewStatistics = true;
    setMember(stats);
    EXPECT_TRUE(assistantAvailable(m_state));
    setMember(stats, std::nullopt);
    EXPECT_FALSE(assistantAvailable(m_state));  // no company selected
}

TEST(AccessSignature, changesWithTheTrackedFlagsButNotTheDisplayName) {
    MemberPermissions m;
    const QString before = accessSignature(m);
    EXPECT_EQ(before, QStringLiteral("worker/true/false/false/false"));
    m.memberDisplayName = QStringLiteral("Ola");
    EXPECT_EQ(accessSignature(m), before);
    m.canViewStatistics = true;
    EXPECT_NE(accessSignature(m), before);
}

TEST(MemberRoleText, storesEachRoleAsItsNameAndReadsAnyOtherTextAsAWorker) {
    const std::pair<MemberRole, const char*> cases[] = {
        {MemberRole::Owner, "owner"},
        {MemberRole::Manager, "manager"},
        {MemberRole::Worker, "worker"},
    };
    for (const auto& [role, text] : cases) {
        EXPECT_EQ(memberRoleText(role), QString::fromUtf8(text));
        EXPECT_EQ(memberRoleFromText(QString::fromUtf8(text)), role) << text;
    }
    for (const char* text : {"", "Owner", "owner ", "admin"})
        EXPECT_EQ(memberRoleFromText(QString::fromUtf8(text)), MemberRole::Worker) << text;
}

TEST(MemberRow, fillsDefaultsAndGivesTheOwnerEveryFlag) {
    const MemberPermissions worker = memberPermissionsFromRow(json::object{});
    EXPECT_EQ(worker, MemberPermissions{});
    EXPECT_TRUE(worker.canManageCustomers);
    EXPECT_TRUE(worker.canEditOrders);
    EXPECT_FALSE(worker.canViewPrices);

    const MemberPermissions owner =
        memberPermissionsFromRow(json::object{{"role", "owner"},
                                              {"display_name", "  Jan  "},
                                              {"can_view_prices", false},
                                              {"can_edit_orders", false}});
    EXPECT_EQ(owner.memberDisplayName, QStringLiteral("Jan"));
    EXPECT_EQ(owner.memberRole, MemberRole::Owner);
    EXPECT_TRUE(owner.canViewPrices && owner.canEditOrders && owner.canManageEmployees &&
                owner.canManageInventory && owner.canManageInternalProduction &&
                owner.canViewStatistics && owner.canManageCustomers);

    const MemberPermissions unknown =
        memberPermissionsFromRow(json::object{{"role", "admin"}, {"can_view_prices", false}});
    EXPECT_EQ(unknown.memberRole, MemberRole::Worker);
    EXPECT_FALSE(unknown.canViewPrices);
}

}  // namespace
}  // namespace korvina::core
