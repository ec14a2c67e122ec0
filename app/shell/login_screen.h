#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvina::shell {

class AccountActions;
class LoginViewModel;
class ShellState;

// The sign-in and activation screen: one centred card with the employee / owner switch and the
// four forms. It shows LoginViewModel and forwards input to it.
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    LoginScreen(ShellState& state, AccountActions& actions, QWidget* parent = nullptr);

    [[nodiscard]] LoginViewModel& viewModel() const { return *m_vm; }

private:
    void refresh();
    QWidget* fieldRow(const QString& label, QLineEdit* edit, const QString& icon);

    LoginViewModel* m_vm;
    QPushButton* m_employeeSegment;
    QPushButton* m_ownerSegment;
    QLabel* m_title;
    QLabel* m_explanation;
    QWidget* m_codeRow;
    QWidget* m_nameRow;
    QWidget* m_pinRow;
    QLabel* m_pinLabel;
    QWidget* m_emailRow;
    QWidget* m_passwordRow;
    QLineEdit* m_code;
    QLineEdit* m_name;
    QLineEdit* m_pin;
    QLineEdit* m_email;
    QLineEdit* m_password;
    QWidget* m_rememberRow;
    QCheckBox* m_remember;
    QWidget* m_consentRows;
    QCheckBox* m_acceptTerms;
    QCheckBox* m_acceptPrivacy;
    QWidget* m_updatesRow;
    QCheckBox* m_productUpdates;
    QLabel* m_error;
    QLabel* m_notice;
    QPushButton* m_primary;
    QPushButton* m_toggle;
};

}  // namespace korvina::shell
