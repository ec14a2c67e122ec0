#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace korvina::shell {

class AccountActions;
class ShellState;

// The four forms of the sign-in screen.
enum class LoginForm { EmployeeSignIn, EmployeeActivation, OwnerSignIn, OwnerSignUp };

// Input filters of the sign-in fields (what a typed text becomes).
// Employee code: letters and digits only, capitalised, at most 10.
[[nodiscard]] QString filterEmployeeCodeInput(const QString& text);
// PIN: digits only, at most 6.
[[nodiscard]] QString filterPinInput(const QString& text);
// Full name: the first letter of every word capitalised.
[[nodiscard]] QString capitaliseWords(const QString& text);

// State and commands of the sign-in and activation screen; the widget only shows them.
class LoginViewModel : public QObject {
    Q_OBJECT
public:
    // Takes the remember choice and the saved e-mail from the state; opens the owner form
    // exactly when a saved e-mail exists.
    LoginViewModel(ShellState& state, AccountActions& actions, QObject* parent = nullptr);

    [[nodiscard]] LoginForm form() const;
    [[nodiscard]] bool ownerMode() const { return m_ownerMode; }
    // Chooses a segment; always lands on that mode's sign-in form, keeping typed input.
    void setOwnerMode(bool owner);
    // The text button: flips between sign-in and activation / account creation.
    void toggleSubMode();

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString explanation() const;
    [[nodiscard]] QString pinLabel() const;
    [[nodiscard]] bool showsEmployeeFields() const { return !m_ownerMode; }
    [[nodiscard]] bool showsFullName() const { return form() == LoginForm::EmployeeActivation; }
    [[nodiscard]] bool showsOwnerFields() const { return m_ownerMode; }
    [[nodiscard]] bool showsRememberLogin() const;
    [[nodiscard]] bool showsConsents() const { return !showsRememberLogin(); }
    [[nodiscard]] bool showsProductUpdates() const { return form() == LoginForm::OwnerSignUp; }

    // The segment switch, the check-boxes and the text button.
    [[nodiscard]] bool controlsEnabled() const;
    [[nodiscard]] QString primaryLabel() const;
    [[nodiscard]] bool primaryEnabled() const;
    [[nodiscard]] QString toggleLabel() const;
    [[nodiscard]] std::optional<QString> errorText() const;
    [[nodiscard]] std::optional<QString> noticeText() const;

    [[nodiscard]] QString email() const { return m_email; }
    [[nodiscard]] QString password() const { return m_password; }
    [[nodiscard]] QString employeeCode() const { return m_employeeCode; }
    [[nodiscard]] QString fullName() const { return m_fullName; }
    [[nodiscard]] QString pin() const { return m_pin; }
    [[nodiscard]] bool rememberLogin() const { return m_rememberLogin; }
    [[nodiscard]] bool acceptTerms() const { return m_acceptTerms; }
    [[nodiscard]] bool acceptPrivacy() const { return m_acceptPrivacy; }
    [[nodiscard]] bool productUpdates() const { return m_productUpdates; }

    void setEmail(const QString& text);
    void setPassword(const QString& text);
    // The setters of filtered fields keep the filtered text (read it back to show it).
    void setEmployeeCode(const QString& text);
    void setFullName(const QString& text);
    void setPin(const QString& text);
    void setRememberLogin(bool on);
    void setAcceptTerms(bool on);
    void setAcceptPrivacy(bool on);
    void setProductUpdates(bool on);

    // Runs the current form's account operation; does nothing while the button is disabled.
    void submit();

Q_SIGNALS:
    void changed();

private:
    void setFlag(bool& flag, bool on);

    ShellState& m_state;
    AccountActions& m_actions;
    bool m_ownerMode = false;
    bool m_ownerSignUp = false;
    bool m_employeeActivation = false;
    bool m_rememberLogin = true;
    bool m_acceptTerms = false;
    bool m_acceptPrivacy = false;
    bool m_productUpdates = false;
    QString m_email;
    QString m_password;
    QString m_employeeCode;
    QString m_fullName;
    QString m_pin;
};

}  // namespace korvina::shell
