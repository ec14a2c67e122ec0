#pragma once

#include "app/shell/navigation.h"
#include "app/shell/sign_out_question.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace korvina::shell {

// What the shell's screens read of the application state and the two state operations they
// start. The program's state implements it; tests use a fake. `changed` is emitted once per
// change of anything read here.
class ShellState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A login session exists.
    [[nodiscard]] virtual bool hasSession() const = 0;
    // The session's user was created by employee code activation (metadata staff_account: true).
    [[nodiscard]] virtual bool isStaffAccountSession() const = 0;
    [[nodiscard]] virtual std::optional<QString> companyId() const = 0;
    [[nodiscard]] virtual QString companyName() const = 0;
    [[nodiscard]] virtual MemberAccess access() const = 0;

    // A guarded task runs: buttons that start one are disabled.
    [[nodiscard]] virtual bool busy() const = 0;
    // A company sync runs.
    [[nodiscard]] virtual bool syncing() const = 0;
    // Failure text of the last sync or the offline notice; none when the last sync succeeded.
    [[nodiscard]] virtual std::optional<QString> syncMessage() const = 0;
    [[nodiscard]] virtual std::optional<QString> lastError() const = 0;
    [[nodiscard]] virtual std::optional<QString> lastNotice() const = 0;
    // What to ask before signing out while offline changes wait (a sign-out discards them);
    // none when nothing waits.
    [[nodiscard]] virtual std::optional<SignOutQuestion> signOutQuestion() const = 0;

    // What the window says about the data file; none when it was read whole.
    [[nodiscard]] virtual std::optional<QString> dataFileMessage() const { return std::nullopt; }
    // The data file could not be opened: nothing is saved until the user retries or starts anew.
    [[nodiscard]] virtual bool dataFileWritesHeld() const { return false; }
    // The question asked before starting anew; it names the file and what will be lost.
    [[nodiscard]] virtual QString startDataFileAnewQuestion() const { return {}; }
    virtual QCoro::Task<void> retryDataFile() { co_return; }
    virtual QCoro::Task<void> startDataFileAnew() { co_return; }
    // The user has read the notice of a file that was read in part.
    virtual void dismissDataFileNotice() {}

    [[nodiscard]] virtual QString savedLoginEmail() const = 0;
    [[nodiscard]] virtual bool rememberLogin() const = 0;

    // Loads the company from the backend; reports failures into the state, never throws.
    virtual QCoro::Task<void> syncCompany() = 0;
    // Signs out and resets the state to its defaults (the offline queue is dropped).
    virtual QCoro::Task<void> signOut() = 0;

Q_SIGNALS:
    void changed();
};

}  // namespace korvina::shell
