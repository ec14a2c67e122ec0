#include "app/shell/sign_out_action.h"

#include "tests/shell_ui/fakes.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvina::shell {
namespace {

TEST(SignOutActionTest, signsOutAtOnceWhenNothingIsQueued) {
    test::FakeShellState state;
    state.session = true;
    int asked = 0;
    SignOutAction action(state,
                         [&](SignOutQuestion) -> QCoro::Task<bool> { co_return ++asked, false; });
    EXPECT_TRUE(korvina::test::waitFor(action.trigger()));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(state.signOutCalls, 1);
}

TEST(SignOutActionTest, cancellingKeepsSessionAndQueue) {
    test::FakeShellState state;
    state.session = true;
    state.unsent = 3;
    int askedAbout = 0;
    SignOutAction action(state, [&](SignOutQuestion q) -> QCoro::Task<bool> {
        askedAbout = q.unsentCount;
        co_return false;
    });
    EXPECT_FALSE(korvina::test::waitFor(action.trigger()));
    EXPECT_EQ(askedAbout, 3);
    EXPECT_EQ(state.signOutCalls, 0);
    EXPECT_EQ(state.unsent, 3);
    EXPECT_TRUE(state.session);
}

TEST(SignOutActionTest, confirmingSignsOut) {
    test::FakeShellState state;
    state.session = true;
    state.unsent = 1;
    SignOutAction action(state, [](SignOutQuestion) -> QCoro::Task<bool> { co_return true; });
    EXPECT_TRUE(korvina::test::waitFor(action.trigger()));
    EXPECT_EQ(state.signOutCalls, 1);
    EXPECT_FALSE(state.session);
}

TEST(SignOutActionTest, disabledWhileBusy) {
    test::FakeShellState state;
    state.session = true;
    state.isBusy = true;
    SignOutAction action(state, [](SignOutQuestion) -> QCoro::Task<bool> { co_return true; });
    EXPECT_FALSE(action.enabled());
    EXPECT_FALSE(korvina::test::waitFor(action.trigger()));
    EXPECT_EQ(state.signOutCalls, 0);
}

TEST(SignOutActionTest, doesNotSignOutWhenATaskStartedDuringTheQuestion) {
    test::FakeShellState state;
    state.session = true;
    state.unsent = 2;
    SignOutAction action(state, [&](SignOutQuestion) -> QCoro::Task<bool> {
        state.isBusy = true;
        co_return true;
    });
    EXPECT_FALSE(korvina::test::waitFor(action.trigger()));
    EXPECT_EQ(state.signOutCalls, 0);
}

// While the question is open the screen holding the action can be replaced (a sync that ends
// meanwhile) and deleted.
TEST(SignOutActionTest, actionDeletedWhileTheQuestionIsOpenStillSignsOutAsConfirmed) {
    test::FakeShellState state;
    state.session = true;
    state.unsent = 2;
    std::unique_ptr<SignOutAction> action;
    action = std::make_unique<SignOutAction>(state, [&](SignOutQuestion) -> QCoro::Task<bool> {
        action.reset();
        co_return true;
    });
    korvina::test::waitFor(action->trigger());
    EXPECT_EQ(action, nullptr);
    EXPECT_EQ(state.signOutCalls, 1);
    EXPECT_FALSE(state.session);
}

}  // namespace
}  // namespace korvina::shell
