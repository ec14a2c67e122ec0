#pragma once

#include "app/shell/account_view_model.h"
#include "app/shell/section_screens.h"
#include "app/shell/sign_out_action.h"

#include <QMap>
#include <QWidget>

#include <functional>

class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace korvina::ui {
class LogoView;
class SnackBar;
}  // namespace korvina::ui

namespace korvina::shell {

class EmployeesViewModel;

// What the account screen reaches beyond the state: the system services and the support
// request of the help section (empty: "Pomoc i kontakt" opens that section).
struct AccountScreenHooks {
    AccountServices services;
    std::function<void(QWidget* parent)> showSupportRequest;
    // The sign-out question; empty means the shell's dialog.
    SignOutAction::Confirm confirmSignOut;
    // The backup restore question; empty means a dialog.
    std::function<bool(const core::BackupRestoreQuestion&)> confirmRestore;
};

// "Konto i synchronizacja": the company card with the sync status, the notification switch and
// the member's actions, and the legal card. Redrawn on every change of the state.
class AccountScreen : public QWidget {
    Q_OBJECT
public:
    AccountScreen(const SectionContext& context, core::AppState& state, AccountScreenHooks hooks,
                  QWidget* parent = nullptr);

    [[nodiscard]] AccountViewModel& viewModel() const { return *m_vm; }
    [[nodiscard]] EmployeesViewModel& team() const { return *m_team; }
    [[nodiscard]] QPushButton* actionButton(AccountAction action) const {
        return m_buttons.value(action);
    }
    [[nodiscard]] ui::SnackBar* snackBar() const { return m_snack; }

private:
    void refresh();
    void run(AccountAction action);
    void openShopSettings();
    void startEmployeeInvite();
    void openSmsTemplate();
    void confirmAccountDeletion();

    AccountViewModel* m_vm;
    EmployeesViewModel* m_team;
    AccountScreenHooks m_hooks;
    std::function<bool(SectionId)> m_openSection;
    SignOutAction m_signOut;
    bool m_listRequested = false;

    ui::LogoView* m_logo = nullptr;
    QLabel* m_companyTitle = nullptr;
    QLabel* m_companyDetails = nullptr;
    QLabel* m_syncIcon = nullptr;
    QLabel* m_syncText = nullptr;
    QLabel* m_rejected = nullptr;
    QCheckBox* m_notifications = nullptr;
    QGridLayout* m_actionGrid = nullptr;
    QMap<AccountAction, QPushButton*> m_buttons;
    QList<AccountAction> m_shownActions;
    QLabel* m_legalLine = nullptr;
    QCheckBox* m_consent = nullptr;
    QPushButton* m_accept = nullptr;
    ui::SnackBar* m_snack = nullptr;
};

}  // namespace korvina::shell
