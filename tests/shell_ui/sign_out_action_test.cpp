#include "app/shell/sign_out_action.h"

#include "tests/shell_ui/fakes.h"

#include <gtest/gtest.h>

#include <memory>

namespace korvina::shell {
namespace {

TEST(SignOutActionTest, signsOutAtOnceWhenNothingIsQueued) {
    test::FakeShellState state;
    state.session = true;
    int asked = 0;
    SignOutAction action(state, [&](const SignOutQuestion&) { return ++asked, false; });
    EXPECT_TRUE(action.trigger());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(state.signOutCalls, 1);
}

TEST(SignOutActionTest, cancellingKeepsSessionAndQueue) {
    test::FakeShellState state;
    state.session = true;
    state.unsent = 3;
    int askedAbout = 0;
    SignOutAction action(state, [&](const SignOutQuestion& q) {
        askedAbout = q.unsentCount;
        return false;
    });
    EXPECT_FALSE(action.trigger());
    EXPECT_EQ(askedAbout, 3);
    EXPECT_EQ(state.signOutCalls, 0);
    EXPECT_EQ(state.unsent, 3);
    EXPECT_TRUE(state.session);
}

TEST(SignOutActionTest, confirmingSignsOut) {
    test::FakeShellState state;
    state.session = true;
    state.unsent = 1;
    SignOutAction action(state, [](const SignOutQuestion&) { return true; });
    EXPECT_TRUE(action.trigger());
    EXPECT_EQ(state.signOutCalls, 1);
    EXPECT_FALSE(state.session);
}

TEST(SignOutActionTest, disabledWhileBusy) {
    test::FakeShellState state;
    state.session = true;
    state.isBusy = true;
    SignOutAction action(state, [](const SignOutQuestion&) { return true; });
    EXPECT_FALSE(action.enabled());
    EXPECT_FALSE(action.trigger());
    EXPECT_EQ(state.signOutCalls, 0);
}

TEST(SignOutActionTest, doesNotSignOutWhenATaskStartedDuringTheQuestion) {
    test::FakeShellState state;
    state.session = true;
    state.unsent = 2;
    SignOutAction action(state, [&](const SignOutQuestion&) {
        state.isBusy = true;
        return true;
    });
    EXPECT_FALSE(action.trigger());
    EXPECT_EQ(state.signOutCalls, 0);
}

// The question runs its own event loop, in which the screen holding the action can be replaced
// (a sync that ends meanwhile) and deleted.
TEST(SignOutActionTest, actionDeletedWhileTheQuestionIsOpenStillSignsOutAsConfirmed) {
    test::FakeShellState state;
    state.session = true;
    state.unsent = 2;
    std::unique_ptr<SignOutAction> action;
    action = std::make_unique<SignOutAction>(state, [&](const SignOutQuestion&) {
        action.reset();
        return true;
    });
    action->trigger();
    EXPECT_EQ(action, nullptr);
    EXPECT_EQ(state.signOutCalls, 1);
    EXPECT_FALSE(state.session);
}

}  // namespace
}  // namespace korvina::shell
