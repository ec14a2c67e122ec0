#include "app/shell/navigation.h"

#include "tests/shell_ui/fakes.h"

#include <gtest/gtest.h>

#include <functional>

namespace korvina::shell {
namespace {

QList<SectionId> labelsToIds(const QStringList& labels) {
    QList<SectionId> ids;
    for (const auto& l : labels)
        for (const auto& s : allNavigationSections())
            if (s.label == l) ids << s.id;
    return ids;
}

struct VisibilityCase {
    const char* name;
    MemberAccess access;
    QStringList expected;
};

MemberAccess worker(bool company = true) {
    MemberAccess a;
    a.companySet = company;
    return a;
}

TEST(NavigationTest, accessComparesRightsButNotTheDisplayName) {
    MemberAccess named = worker();
    named.member.memberDisplayName = QStringLiteral("Ola");
    EXPECT_EQ(named, worker());
    const std::function<void(MemberAccess&)> changes[] = {
        [](MemberAccess& a) { a.member.memberRole = core::MemberRole::Owner; },
        [](MemberAccess& a) { a.member.canViewPrices = true; },
        [](MemberAccess& a) { a.member.canManageEmployees = true; },
        [](MemberAccess& a) { a.companySet = false; },
        [](MemberAccess& a) { a.canReadProductionWorkspace = true; },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        MemberAccess changed = named;
        changes[i](changed);
        EXPECT_FALSE(changed == named) << i;
    }
}

TEST(NavigationTest, showsSectionsByRoleAndFlags) {
    MemberAccess readOnly = worker();
    readOnly.member.canEditOrders = false;
    readOnly.member.canManageCustomers = false;
    MemberAccess statisticsOnly = readOnly;
    statisticsOnly.member.canViewStatistics = true;
    MemberAccess inventory = worker();
    inventory.member.canManageInventory = true;
    MemberAccess workspaceReader = worker();
    workspaceReader.canReadProductionWorkspace = true;
    workspaceReader.member.canManageInternalProduction = true;
    MemberAccess ownerWithoutFlags;
    ownerWithoutFlags.member.memberRole = core::MemberRole::Owner;
    ownerWithoutFlags.companySet = true;
    ownerWithoutFlags.member.canEditOrders = ownerWithoutFlags.member.canManageCustomers = false;

    const VisibilityCase cases[] = {
        {"default worker",
         worker(),
         {"Start", "Klienci", "Zlecenia", "Asystent AI", "Pomoc", "Konto"}},
        {"no assistant without a company",
         worker(false),
         {"Start", "Klienci", "Zlecenia", "Pomoc", "Konto"}},
        {"neither edit nor statistics", readOnly, {"Start", "Zlecenia", "Pomoc", "Konto"}},
        {"statistics only",
         statisticsOnly,
         {"Start", "Zlecenia", "Asystent AI", "Statystyki", "Pomoc", "Konto"}},
        {"inventory",
         inventory,
         {"Start", "Klienci", "Zlecenia", "Farby", "Asystent AI", "Dostawcy", "Aplikatory",
          "Błędy malowania", "Pomoc", "Konto"}},
        {"workspace reader",
         workspaceReader,
         {"Start", "Klienci", "Zlecenia", "Produkcja własna", "Centrum produkcji", "Asystent AI",
          "Pomoc", "Konto"}},
        {"owner by role",
         ownerWithoutFlags,
         {"Start", "Zlecenia", "Centrum produkcji", "Asystent AI", "Błędy malowania", "Faktury",
          "Pomoc", "Konto"}},
        {"owner after sync",
         test::ownerAccess(),
         {"Start", "Klienci", "Zlecenia", "Produkcja własna", "Centrum produkcji", "Farby",
          "Asystent AI", "Dostawcy", "Aplikatory", "Błędy malowania", "Statystyki", "Faktury",
          "Pomoc", "Konto"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(visibleNavigationSections(c.access), labelsToIds(c.expected)) << c.name;
}

TEST(NavigationTest, compactBarHoldsVisibleStartOrdersAndPaints) {
    EXPECT_EQ(compactBarSections(visibleNavigationSections(worker())),
              (QList<SectionId>{SectionId::Start, SectionId::Orders}));
    EXPECT_EQ(compactBarSections(visibleNavigationSections(test::ownerAccess())),
              (QList<SectionId>{SectionId::Start, SectionId::Orders, SectionId::Paints}));
}

TEST(NavigationTest, wideLayoutStartsAtThousandPixels) {
    EXPECT_TRUE(useWideLayout(1000));
    EXPECT_FALSE(useWideLayout(999));
}

}  // namespace
}  // namespace korvina::shell
