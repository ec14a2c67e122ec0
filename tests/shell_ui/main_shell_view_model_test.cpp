#include "app/shell/main_shell_view_model.h"

#include "tests/shell_ui/fakes.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace korvina::shell {
namespace {

TEST(MainShellViewModelTest, opensOnlyVisibleSections) {
    test::FakeShellState state;
    state.signInWithCompany();
    MainShellViewModel vm(state);
    EXPECT_EQ(vm.selectedSectionId(), SectionId::Start);
    QSignalSpy spy(&vm, &MainShellViewModel::sectionChanged);
    EXPECT_FALSE(vm.openNavigationSection(SectionId::Paints));
    EXPECT_FALSE(vm.openNavigationSection(static_cast<SectionId>(42)));
    EXPECT_EQ(vm.selectedSectionId(), SectionId::Start);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(vm.openNavigationSection(SectionId::Customers));
    EXPECT_EQ(vm.selectedSectionId(), SectionId::Customers);
    EXPECT_EQ(spy.count(), 1);
}

TEST(MainShellViewModelTest, keepsPositionWhileInRangeElseStart) {
    test::FakeShellState state;
    state.signInWithCompany(test::ownerAccess());
    MainShellViewModel vm(state);
    ASSERT_TRUE(vm.openNavigationSection(SectionId::Paints));
    const int position = vm.selectedPosition();
    // Fewer rights: the same position now names another section.
    state.memberAccess = MemberAccess{};
    state.memberAccess.companySet = true;
    state.notify();
    ASSERT_LT(position, vm.visibleSections().size());
    EXPECT_EQ(vm.selectedPosition(), position);
    EXPECT_EQ(vm.selectedSectionId(), vm.visibleSections().at(position));
    ASSERT_TRUE(vm.openNavigationSection(SectionId::Account));
    state.memberAccess.member.canManageCustomers = false;
    state.notify();
    EXPECT_EQ(vm.selectedPosition(), 0);
    EXPECT_EQ(vm.selectedSectionId(), SectionId::Start);
}

TEST(MainShellViewModelTest, bottomBarHighlightsTheSectionOrMore) {
    test::FakeShellState state;
    state.signInWithCompany();
    MainShellViewModel vm(state);
    EXPECT_EQ(vm.bottomBarSections(), (QList<SectionId>{SectionId::Start, SectionId::Orders}));
    EXPECT_EQ(vm.highlightedBottomItem(), 0);
    vm.openNavigationSection(SectionId::Orders);
    EXPECT_EQ(vm.highlightedBottomItem(), 1);
    vm.openNavigationSection(SectionId::Help);
    EXPECT_EQ(vm.highlightedBottomItem(), 2);
}

TEST(MainShellViewModelTest, bannerOffersRetryOnlyWithoutRunningSync) {
    test::FakeShellState state;
    state.signInWithCompany();
    MainShellViewModel vm(state);
    EXPECT_FALSE(vm.bannerMessage().has_value());
    EXPECT_FALSE(vm.showsSyncProgress());
    state.sync = QStringLiteral("Nie udało się zsynchronizować danych.");
    state.isSyncing = true;
    EXPECT_EQ(vm.bannerMessage(), state.sync);
    EXPECT_TRUE(vm.showsSyncProgress());
    EXPECT_FALSE(vm.bannerOffersRetry());
    vm.retrySync();
    EXPECT_EQ(state.syncCalls, 0);
    state.isSyncing = false;
    EXPECT_TRUE(vm.bannerOffersRetry());
    vm.retrySync();
    EXPECT_EQ(state.syncCalls, 1);
}

}  // namespace
}  // namespace korvina::shell
