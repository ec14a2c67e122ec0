#include "app/shell/root_view_model.h"

#include "tests/shell_ui/fakes.h"

#include <QSignalSpy>

#include <boost/json/parse.hpp>

#include <gtest/gtest.h>

namespace korvina::shell {
namespace {

TEST(RootViewModelTest, choosesScreenFromSessionCompanyAndStaffFlag) {
    struct Case {
        bool session;
        bool company;
        bool staff;
        RootScreen expected;
    };
    const Case cases[] = {
        {false, false, false, RootScreen::SignIn},    {false, true, true, RootScreen::SignIn},
        {true, false, false, RootScreen::CreateShop}, {true, false, true, RootScreen::NoShopAccess},
        {true, true, false, RootScreen::Main},        {true, true, true, RootScreen::Main},
    };
    for (const auto& c : cases) {
        test::FakeShellState state;
        state.session = c.session;
        if (c.company) state.company = QStringLiteral("c1");
        state.staffAccount = c.staff;
        EXPECT_EQ(chooseRootScreen(state), c.expected) << c.session << c.company << c.staff;
    }
}

TEST(RootViewModelTest, staffAccountNeedsTheValueTrue) {
    const std::pair<const char*, bool> cases[] = {
        {R"({"staff_account": true})", true},
        {R"({"staff_account": false})", false},
        {R"({"staff_account": "true"})", false},
        {R"({"staff_account": 1})", false},
        {R"({})", false},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(isStaffAccountMetadata(boost::json::parse(json).as_object()), expected) << json;
}

TEST(RootViewModelTest, announcesOnlyRealScreenChanges) {
    test::FakeShellState state;
    RootViewModel vm(state);
    QSignalSpy spy(&vm, &RootViewModel::screenChanged);
    state.notify();
    EXPECT_EQ(spy.count(), 0);
    state.session = true;
    state.notify();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(vm.screen(), RootScreen::CreateShop);
    state.company = QStringLiteral("c1");
    state.notify();
    state.notify();
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(vm.screen(), RootScreen::Main);
    state.session = false;
    state.notify();
    EXPECT_EQ(vm.screen(), RootScreen::SignIn);
}

}  // namespace
}  // namespace korvina::shell
