#include "app/shell/navigation.h"

#include "tests/shell_ui/fakes.h"

#include <gtest/gtest.h>

namespace korvina::shell {
namespace {

QList<int> labelsToIds(const QStringList& labels) {
    QList<int> ids;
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

TEST(NavigationTest, showsSectionsByRoleAndFlags) {
    MemberAccess readOnly = worker();
    readOnly.canEditOrders = false;
    readOnly.canManageCustomers = false;
    MemberAccess statisticsOnly = readOnly;
    statisticsOnly.canViewStatistics = true;
    MemberAccess inventory = worker();
    inventory.canManageInventory = true;
    MemberAccess workspaceReader = worker();
    workspaceReader.canReadProductionWorkspace = true;
    workspaceReader.canManageInternalProduction = true;
    MemberAccess ownerWithoutFlags;
    ownerWithoutFlags.role = QStringLiteral("owner");
    ownerWithoutFlags.companySet = true;
    ownerWithoutFlags.canEditOrders = ownerWithoutFlags.canManageCustomers = false;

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
              (QList<int>{section::Start, section::Orders}));
    EXPECT_EQ(compactBarSections(visibleNavigationSections(test::ownerAccess())),
              (QList<int>{section::Start, section::Orders, section::Paints}));
}

TEST(NavigationTest, wideLayoutStartsAtThousandPixels) {
    EXPECT_TRUE(useWideLayout(1000));
    EXPECT_FALSE(useWideLayout(999));
}

}  // namespace
}  // namespace korvina::shell
