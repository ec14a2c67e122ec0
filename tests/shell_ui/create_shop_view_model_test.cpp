#include "app/shell/create_shop_view_model.h"

#include "tests/shell_ui/fakes.h"

#include <gtest/gtest.h>

namespace korvina::shell {
namespace {

TEST(CreateShopViewModelTest, buttonNeedsTwoCharactersAndIdleState) {
    test::FakeShellState state;
    test::FakeAccountActions actions;
    CreateShopViewModel vm(state, actions);
    const std::pair<const char*, bool> names[] = {{"", false},    {"A", false}, {"   ", false},
                                                  {" A ", false}, {"AB", true}, {" Lakier ", true}};
    for (const auto& [name, enabled] : names) {
        vm.setName(QString::fromUtf8(name));
        EXPECT_EQ(vm.buttonEnabled(), enabled) << name;
    }
    EXPECT_EQ(vm.buttonLabel(), QStringLiteral("Rozpocznij pracę"));
    state.isBusy = true;
    EXPECT_FALSE(vm.buttonEnabled());
    EXPECT_EQ(vm.buttonLabel(), QStringLiteral("Tworzę…"));
}

TEST(CreateShopViewModelTest, submitCreatesTheShopOnlyWhenAllowed) {
    test::FakeShellState state;
    test::FakeAccountActions actions;
    CreateShopViewModel vm(state, actions);
    vm.setName(QStringLiteral("X"));
    vm.submit();
    EXPECT_TRUE(actions.calls.isEmpty());
    vm.setName(QStringLiteral("Lakiernia Nowak"));
    vm.submit();
    EXPECT_EQ(actions.calls, QStringList{QStringLiteral("createCompany|Lakiernia Nowak")});
}

}  // namespace
}  // namespace korvina::shell
