#pragma once

#include "app/core/app_data.h"
#include "app/core/backup_restore.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace korvina {
class FileDialogs;
class LocalNotifications;
class StandardDirectories;
}  // namespace korvina

namespace korvina::core {
class AppState;
}

namespace korvina::shell {

// The company line of the account screen: the name ("Lakiernia" when none) and, one per line
// and without empty ones, "NIP <tax number>", the address and the signed-in user's e-mail.
[[nodiscard]] QString accountCompanyTitle(const core::CompanySettings& company);
[[nodiscard]] QStringList accountCompanyDetails(const core::CompanySettings& company,
                                                const QString& userEmail);

// The sync status line.
enum class SyncStatusIcon { Done, Pending, Error };
struct SyncStatusLine {
    SyncStatusIcon icon = SyncStatusIcon::Done;
    QString text;
    // "Zmiany odrzucone przez serwer: <n>." while refused changes are kept; none without.
    std::optional<QString> rejectedText;

    friend bool operator==(const SyncStatusLine&, const SyncStatusLine&) = default;
};
struct SyncFacts {
    bool syncing = false;
    int pendingOperations = 0;
    int rejectedOperations = 0;
    std::optional<QString> syncMessage;
    std::optional<QDateTime> lastSyncedAt;
};
[[nodiscard]] SyncStatusLine syncStatusLine(const SyncFacts& facts);
[[nodiscard]] SyncFacts syncFactsOf(const core::AppState& state);

// The account screen's buttons in display order.
enum class AccountAction {
    SyncNow,
    TestNotification,
    ShopSettings,
    InviteEmployee,
    ManageEmployees,
    ExportBackup,
    RestoreBackup,
    SmsTemplate,
    HelpAndContact,
    StartAccountDeletion,
    SignOut,
};
struct AccountActionItem {
    AccountAction action = AccountAction::SyncNow;
    QString label;
    bool enabled = true;

    friend bool operator==(const AccountActionItem&, const AccountActionItem&) = default;
};
// The buttons the member sees, by role and rights, each with whether it can be pressed now.
// "Wyloguj" is listed always enabled; the shell's sign-out decides when it may run.
[[nodiscard]] QList<AccountActionItem> accountActions(const core::MemberPermissions& member,
                                                      bool busy, bool notificationsEnabled);

// The legal card ("Dokumenty prawne").
struct LegalCardState {
    QString acceptanceLine;
    bool consent = false;
    // The consent switch can be changed only once the current documents were accepted.
    bool consentEditable = false;
    bool showsAcceptButton = false;
    bool acceptEnabled = false;

    friend bool operator==(const LegalCardState&, const LegalCardState&) = default;
};
[[nodiscard]] LegalCardState legalCardState(const core::LoginPreferences& login, bool busy);

// The system services the account screen's actions use; any may be missing.
struct AccountServices {
    LocalNotifications* notifications = nullptr;
    FileDialogs* fileDialogs = nullptr;
    const StandardDirectories* directories = nullptr;
};

// The account screen's logic: what it shows, read from the state, and its commands. Results
// the user must see come as `message` (a 4-second note; `error` in the error colour).
class AccountViewModel : public QObject {
    Q_OBJECT
public:
    AccountViewModel(core::AppState& state, AccountServices services, QObject* parent = nullptr);

    [[nodiscard]] core::AppState& state() const { return m_state; }
    [[nodiscard]] const AccountServices& services() const { return m_services; }

    [[nodiscard]] QString companyTitle() const;
    [[nodiscard]] QStringList companyDetails() const;
    [[nodiscard]] QString logoUrl() const;
    [[nodiscard]] SyncStatusLine syncStatus() const;
    [[nodiscard]] bool notificationsEnabled() const;
    [[nodiscard]] QList<AccountActionItem> actions() const;
    [[nodiscard]] LegalCardState legalCard() const;
    [[nodiscard]] QString readySmsTemplate() const;
    [[nodiscard]] bool busy() const;
    [[nodiscard]] QString signedInUserId() const;

    void syncNow();
    void setNotificationsEnabled(bool enabled);
    void sendTestNotification();
    void exportBackup();
    // `confirm` asks the restore question; true goes on.
    void restoreBackup(std::function<bool(const core::BackupRestoreQuestion&)> confirm);
    // Saves a non-empty template and then says "Szablon SMS został zapisany."; an empty text
    // changes and says nothing.
    void saveSmsTemplate(const QString& text);
    void startAccountDeletion();
    void setProductUpdatesConsent(bool value);
    void acceptLegalDocuments();

Q_SIGNALS:
    void changed();
    void message(const QString& text, bool error);

private:
    core::AppState& m_state;
    AccountServices m_services;
};

}  // namespace korvina::shell
