#pragma once

// The whole program as a user meets it: the real start-up, state and root view on the local
// backend, with helpers that type and click as a user does. With KORVINA_SCREENSHOT_DIR set,
// snap() saves what the window shows there as PNG files.

#include "app/app_main.h"
#include "app/core/app_state.h"
#include "app/shell/main_shell_screen.h"
#include "app/shell/root_view.h"
#include "tests/support/fake_platform.h"
#include "tests/support/local_backend.h"

#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace korvina::test {

inline constexpr int kProgramWaitMs = 30000;

// The named child of `parent`; a missing one fails the test.
template <typename T>
T* child(QWidget* parent, const char* name) {
    auto* w = parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Types `text` into the named line edit key by key, as a user does.
void type(QWidget* screen, const char* field, const QString& text);
// Clicks the named button, which must be shown and enabled.
void click(QWidget* screen, const char* button);
// Answers the next message box with `button` and keeps its text in `asked`.
void answerNextQuestion(const QString& button, QString* asked);

// Shuts the program down as its end does, then lets the backend calls still running finish
// (the state no longer starts any): a call cut off with its network at the test's end would
// leave its coroutine waiting for good.
void shutDownAndSettle(ProgramRuntime& runtime);

// One run of the program on its own folders, secure storage and data file.
class ProgramRun {
public:
    explicit ProgramRun(const LocalBackendInfo& info);
    ~ProgramRun();

    [[nodiscard]] QWidget* screen() const { return root->currentScreen(); }
    bool reaches(shell::RootScreen wanted);
    bool idle();
    void resize(int width, int height);
    void snap(const QString& name) const;
    [[nodiscard]] core::AppState& state() const { return *runtime.state; }
    [[nodiscard]] shell::MainShellScreen* mainShell() const {
        return qobject_cast<shell::MainShellScreen*>(screen());
    }

    FakePlatform platform;
    ProgramRuntime runtime;
    std::unique_ptr<shell::RootView> root;
};

class ProgramTest : public LocalBackendTest {
protected:
    // An owner signed up through the owner form, with a shop made in the creation form.
    std::unique_ptr<ProgramRun> ownerWithShop(const QString& shopName);
};

}  // namespace korvina::test
