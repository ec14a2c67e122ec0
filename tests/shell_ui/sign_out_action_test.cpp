#include "app/shell/sign_out_action.h"

#include "tests/shell_ui/fakes.h"

#include <gtest/gtest.h>

namespace korvina::shell {
namespace {

TEST(SignOutActionTest, questionNamesTheUnsentChangesInPolish) {
    EXPECT_FALSE(signOutQuestion(0).has_value());
    const std::pair<int, const char*> cases[] = {
        {1, "Masz 1 niewysłaną zmianę."},    {2, "Masz 2 niewysłane zmiany."},
        {4, "Masz 4 niewysłane zmiany."},    {5, "Masz 5 niewysłanych zmian."},
        {12, "Masz 12 niewysłanych zmian."}, {22, "Masz 22 niewysłane zmiany."},
    };
    for (const auto& [n, start] : cases) {
        const auto q = signOutQuestion(n);
        ASSERT_TRUE(q.has_value());
        EXPECT_TRUE(q->startsWith(QString::fromUtf8(start))) << q->toStdString();
    }
}

TEST(SignOutActionTest, signsOutAtOnceWhenNothingIsQueued) {
    test::FakeShellState state;
    state.session = true;
    int asked = 0;
    SignOutAction action(state, [&](const QString&) { return ++asked, false; });
    EXPECT_TRUE(action.trigger());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(state.signOutCalls, 1);
}

TEST(SignOutActionTest, cancellingKeepsSessionAndQueue) {
    test::FakeShellState state;
    state.session = true;
    state.unsent = 3;
    QString question;
    SignOutAction action(state, [&](const QString& q) {
        question = q;
        return false;
    });
    EXPECT_FALSE(action.trigger());
    EXPECT_TRUE(question.contains(QStringLiteral("3 niewysłane zmiany")));
    EXPECT_EQ(state.signOutCalls, 0);
    EXPECT_EQ(state.unsent, 3);
    EXPECT_TRUE(state.session);
}

TEST(SignOutActionTest, confirmingSignsOut) {
    test::FakeShellState state;
    state.session = true;
    state.unsent = 1;
    SignOutAction action(state, [](const QString&) { return true; });
    EXPECT_TRUE(action.trigger());
    EXPECT_EQ(state.signOutCalls, 1);
    EXPECT_FALSE(state.session);
}

TEST(SignOutActionTest, disabledWhileBusy) {
    test::FakeShellState state;
    state.session = true;
    state.isBusy = true;
    SignOutAction action(state, [](const QString&) { return true; });
    EXPECT_FALSE(action.enabled());
    EXPECT_FALSE(action.trigger());
    EXPECT_EQ(state.signOutCalls, 0);
}

TEST(SignOutActionTest, doesNotSignOutWhenATaskStartedDuringTheQuestion) {
    test::FakeShellState state;
    state.session = true;
    state.unsent = 2;
    SignOutAction action(state, [&](const QString&) {
        state.isBusy = true;
        return true;
    });
    EXPECT_FALSE(action.trigger());
    EXPECT_EQ(state.signOutCalls, 0);
}

}  // namespace
}  // namespace korvina::shell
