#pragma once

#include "app/shell/account_actions.h"
#include "app/shell/shell_state.h"

#include <QStringList>

namespace korvina::shell::test {

// A state whose fields tests set directly; notify() plays the state's change notification.
class FakeShellState : public ShellState {
public:
    bool session = false;
    bool staffAccount = false;
    std::optional<QString> company;
    QString name = QStringLiteral("Lakiernia Test");
    MemberAccess memberAccess;
    bool isBusy = false;
    bool isSyncing = false;
    std::optional<QString> sync;
    std::optional<QString> error;
    std::optional<QString> notice;
    int unsent = 0;
    QString savedEmail;
    bool remember = true;
    int syncCalls = 0;
    int signOutCalls = 0;
    std::optional<QString> dataFile;
    bool dataFileHeld = false;
    QStringList dataFileCalls;

    void notify() { Q_EMIT changed(); }
    void signInWithCompany(MemberAccess a = {}) {
        session = true;
        company = QStringLiteral("c1");
        a.companySet = true;
        memberAccess = a;
    }

    bool hasSession() const override { return session; }
    bool isStaffAccountSession() const override { return staffAccount; }
    std::optional<QString> companyId() const override { return company; }
    QString companyName() const override { return name; }
    MemberAccess access() const override { return memberAccess; }
    bool busy() const override { return isBusy; }
    bool syncing() const override { return isSyncing; }
    std::optional<QString> syncMessage() const override { return sync; }
    std::optional<QString> lastError() const override { return error; }
    std::optional<QString> lastNotice() const override { return notice; }
    std::optional<SignOutQuestion> signOutQuestion() const override {
        if (unsent == 0) return std::nullopt;
        return SignOutQuestion{unsent, QStringLiteral("Niewysłane zmiany"),
                               QStringLiteral("%1 zmian").arg(unsent),
                               QStringLiteral("Wyloguj mimo to"), QStringLiteral("Anuluj")};
    }
    std::optional<QString> dataFileMessage() const override { return dataFile; }
    bool dataFileWritesHeld() const override { return dataFileHeld; }
    QString startDataFileAnewQuestion() const override {
        return QStringLiteral("Plik /dane/korvina.json zostanie zastąpiony.");
    }
    QCoro::Task<void> retryDataFile() override {
        dataFileCalls << QStringLiteral("retry");
        co_return;
    }
    QCoro::Task<void> startDataFileAnew() override {
        dataFileCalls << QStringLiteral("anew");
        co_return;
    }
    void dismissDataFileNotice() override {
        dataFileCalls << QStringLiteral("dismiss");
        dataFile.reset();
        notify();
    }
    QString savedLoginEmail() const override { return savedEmail; }
    bool rememberLogin() const override { return remember; }

    QCoro::Task<void> syncCompany() override {
        ++syncCalls;
        co_return;
    }
    // Like the real reset: the session and the queue go.
    QCoro::Task<void> signOut() override {
        ++signOutCalls;
        session = false;
        company.reset();
        unsent = 0;
        notify();
        co_return;
    }
};

// Records each call as "name|arg|arg..." and answers with `result`.
class FakeAccountActions : public AccountActions {
public:
    QStringList calls;
    std::optional<QString> result;

    QCoro::Task<std::optional<QString>> signInAccount(QString email, QString password,
                                                      bool remember) override {
        calls << QStringList{QStringLiteral("signInAccount"), email, password, flag(remember)}.join(
            u'|');
        co_return result;
    }
    QCoro::Task<std::optional<QString>> signInStaffWithPin(QString code, QString pin,
                                                           bool remember) override {
        calls << QStringList{QStringLiteral("signInStaffWithPin"), code, pin, flag(remember)}.join(
            u'|');
        co_return result;
    }
    QCoro::Task<std::optional<QString>> activateStaffAccount(bool acceptPrivacy, bool acceptTerms,
                                                             QString code, QString fullName,
                                                             QString pin) override {
        calls << QStringList{QStringLiteral("activateStaffAccount"),
                             flag(acceptPrivacy),
                             flag(acceptTerms),
                             code,
                             fullName,
                             pin}
                     .join(u'|');
        co_return result;
    }
    QCoro::Task<std::optional<QString>> signUpOwner(QString email, QString password,
                                                    bool acceptPrivacy, bool acceptTerms,
                                                    bool productUpdates) override {
        calls << QStringList{QStringLiteral("signUpOwner"),
                             email,
                             password,
                             flag(acceptPrivacy),
                             flag(acceptTerms),
                             flag(productUpdates)}
                     .join(u'|');
        co_return result;
    }
    QCoro::Task<std::optional<QString>> createCompany(QString name) override {
        calls << QStringList{QStringLiteral("createCompany"), name}.join(u'|');
        co_return result;
    }

private:
    static QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
};

inline MemberAccess ownerAccess() {
    MemberAccess a;
    a.member.memberRole = core::MemberRole::Owner;
    a.companySet = true;
    core::MemberPermissions& m = a.member;
    m.canViewStatistics = m.canViewPrices = m.canManageCustomers = m.canManageInventory =
        m.canEditOrders = m.canManageInternalProduction = m.canManageEmployees = true;
    return a;
}

}  // namespace korvina::shell::test
