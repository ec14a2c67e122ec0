#include "app/shell/login_view_model.h"

#include "tests/shell_ui/fakes.h"

#include <gtest/gtest.h>

namespace korvina::shell {
namespace {

TEST(LoginViewModelTest, savedEmailOpensOwnerSignInWithIt) {
    test::FakeShellState state;
    test::FakeAccountActions actions;
    {
        LoginViewModel vm(state, actions);
        EXPECT_EQ(vm.form(), LoginForm::EmployeeSignIn);
        EXPECT_EQ(vm.email(), QString());
    }
    state.savedEmail = QStringLiteral("anna@lakiernia.pl");
    state.remember = false;
    LoginViewModel vm(state, actions);
    EXPECT_EQ(vm.form(), LoginForm::OwnerSignIn);
    EXPECT_EQ(vm.email(), QStringLiteral("anna@lakiernia.pl"));
    EXPECT_FALSE(vm.rememberLogin());
}

TEST(LoginViewModelTest, formsHaveTheirTextsAndFields) {
    test::FakeShellState state;
    test::FakeAccountActions actions;
    LoginViewModel vm(state, actions);
    struct Expect {
        LoginForm form;
        const char* title;
        const char* primary;
        const char* toggle;
        bool fullName;
        bool remember;
        bool updates;
    };
    const Expect forms[] = {
        {LoginForm::EmployeeSignIn, "Logowanie pracownika", "Zaloguj jako pracownik",
         "Pierwsze logowanie — aktywuj kod", false, true, false},
        {LoginForm::EmployeeActivation, "Aktywuj kod pracownika", "Aktywuj i dołącz",
         "Kod został już aktywowany", true, false, false},
        {LoginForm::OwnerSignIn, "Logowanie właściciela", "Zaloguj", "Załóż konto właściciela",
         false, true, false},
        {LoginForm::OwnerSignUp, "Utwórz konto właściciela", "Utwórz konto właściciela",
         "Mam już konto właściciela", false, false, true},
    };
    for (const auto& e : forms) {
        vm.setOwnerMode(e.form == LoginForm::OwnerSignIn || e.form == LoginForm::OwnerSignUp);
        if (e.form == LoginForm::EmployeeActivation || e.form == LoginForm::OwnerSignUp)
            vm.toggleSubMode();
        ASSERT_EQ(vm.form(), e.form);
        EXPECT_EQ(vm.title(), QString::fromUtf8(e.title));
        EXPECT_EQ(vm.primaryLabel(), QString::fromUtf8(e.primary));
        EXPECT_EQ(vm.toggleLabel(), QString::fromUtf8(e.toggle));
        EXPECT_EQ(vm.showsFullName(), e.fullName);
        EXPECT_EQ(vm.showsRememberLogin(), e.remember);
        EXPECT_EQ(vm.showsConsents(), !e.remember);
        EXPECT_EQ(vm.showsProductUpdates(), e.updates);
    }
    vm.setOwnerMode(false);
    vm.toggleSubMode();
    EXPECT_EQ(vm.pinLabel(), QStringLiteral("Ustal 6-cyfrowy PIN"));
    vm.toggleSubMode();
    EXPECT_EQ(vm.pinLabel(), QStringLiteral("PIN"));
}

TEST(LoginViewModelTest, segmentLandsOnSignInAndKeepsInput) {
    test::FakeShellState state;
    test::FakeAccountActions actions;
    LoginViewModel vm(state, actions);
    vm.toggleSubMode();
    vm.setEmployeeCode(QStringLiteral("ABCDEFGH23"));
    vm.setAcceptTerms(true);
    vm.setOwnerMode(true);
    EXPECT_EQ(vm.form(), LoginForm::OwnerSignIn);
    vm.toggleSubMode();
    vm.setOwnerMode(false);
    EXPECT_EQ(vm.form(), LoginForm::EmployeeSignIn);
    EXPECT_EQ(vm.employeeCode(), QStringLiteral("ABCDEFGH23"));
    EXPECT_TRUE(vm.acceptTerms());
}

TEST(LoginViewModelTest, consentsGateActivationAndSignUpOnly) {
    test::FakeShellState state;
    test::FakeAccountActions actions;
    LoginViewModel vm(state, actions);
    EXPECT_TRUE(vm.primaryEnabled());
    for (bool owner : {false, true}) {
        vm.setOwnerMode(owner);
        vm.toggleSubMode();
        vm.setAcceptTerms(false);
        vm.setAcceptPrivacy(false);
        vm.setProductUpdates(true);
        EXPECT_FALSE(vm.primaryEnabled());
        vm.setAcceptTerms(true);
        EXPECT_FALSE(vm.primaryEnabled());
        vm.setAcceptPrivacy(true);
        EXPECT_TRUE(vm.primaryEnabled());
        vm.setProductUpdates(false);
        EXPECT_TRUE(vm.primaryEnabled());
    }
}

TEST(LoginViewModelTest, busyDisablesEverythingAndSaysWait) {
    test::FakeShellState state;
    test::FakeAccountActions actions;
    LoginViewModel vm(state, actions);
    state.isBusy = true;
    state.notify();
    EXPECT_EQ(vm.primaryLabel(), QStringLiteral("Proszę czekać…"));
    EXPECT_FALSE(vm.primaryEnabled());
    EXPECT_FALSE(vm.controlsEnabled());
    vm.setOwnerMode(true);
    vm.setRememberLogin(false);
    vm.submit();
    EXPECT_FALSE(vm.ownerMode());
    EXPECT_TRUE(vm.rememberLogin());
    EXPECT_TRUE(actions.calls.isEmpty());
}

TEST(LoginViewModelTest, inputFiltersKeepOnlyWhatTheFieldsAccept) {
    const std::pair<const char*, const char*> codes[] = {
        {"ab-cd ef", "ABCDEF"}, {"ABCDEFGH23XY", "ABCDEFGH23"}, {"źółw12", "W12"}, {"", ""}};
    for (const auto& [in, out] : codes)
        EXPECT_EQ(filterEmployeeCodeInput(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    const std::pair<const char*, const char*> pins[] = {
        {"12a3", "123"}, {"1234567", "123456"}, {" 12 34 ", "1234"}};
    for (const auto& [in, out] : pins)
        EXPECT_EQ(filterPinInput(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    EXPECT_EQ(capitaliseWords(QStringLiteral("jan kowalski-nowak")),
              QStringLiteral("Jan Kowalski-nowak"));
    EXPECT_EQ(capitaliseWords(QStringLiteral("łucja  ćwik")), QStringLiteral("Łucja  Ćwik"));
}

TEST(LoginViewModelTest, submitRunsTheCurrentFormsOperation) {
    test::FakeShellState state;
    test::FakeAccountActions actions;
    LoginViewModel vm(state, actions);
    vm.setEmployeeCode(QStringLiteral("abcdefgh23"));
    vm.setPin(QStringLiteral("123456"));
    vm.setFullName(QStringLiteral("jan kowalski"));
    vm.setEmail(QStringLiteral("anna@lakiernia.pl"));
    vm.setPassword(QStringLiteral("tajne haslo"));
    vm.setRememberLogin(false);
    vm.submit();
    vm.toggleSubMode();
    vm.setAcceptTerms(true);
    vm.setAcceptPrivacy(true);
    vm.submit();
    vm.setOwnerMode(true);
    vm.submit();
    vm.toggleSubMode();
    vm.setProductUpdates(true);
    vm.submit();
    EXPECT_EQ(
        actions.calls,
        (QStringList{QStringLiteral("signInStaffWithPin|ABCDEFGH23|123456|0"),
                     QStringLiteral("activateStaffAccount|1|1|ABCDEFGH23|Jan Kowalski|123456"),
                     QStringLiteral("signInAccount|anna@lakiernia.pl|tajne haslo|0"),
                     QStringLiteral("signUpOwner|anna@lakiernia.pl|tajne haslo|1|1|1")}));
}

TEST(LoginViewModelTest, showsTheStatesErrorAndNotice) {
    test::FakeShellState state;
    test::FakeAccountActions actions;
    LoginViewModel vm(state, actions);
    state.error = QStringLiteral("PIN powinien mieć dokładnie 6 cyfr.");
    state.notice = QStringLiteral("Konto utworzone.");
    EXPECT_EQ(vm.errorText(), state.error);
    EXPECT_EQ(vm.noticeText(), state.notice);
}

}  // namespace
}  // namespace korvina::shell
