/*
 * Derives what the sign-in screen shows from the mode flags, the typed fields and the shared
 * ShellState, and starts the matching account operation. form() folds the mode flags into one
 * value, on which titles, labels and submit() depend. Mode and check-box changes emit changed(),
 * and changes of the state are passed on through the same signal, so a listener needs one
 * connection. While the state is busy, mode changes, check-box changes and submit() are refused,
 * but text setters still store their input. Errors and notices are read from the state.
 */
#include "app/shell/login_view_model.h"

#include "app/platform/safe_launch.h"
#include "app/shell/account_actions.h"
#include "app/shell/shell_state.h"

namespace korvina::shell {

namespace {
// Plain ASCII ranges: QChar's own letter and digit tests would also accept characters such as ł or
// non-Latin digits.
bool isAsciiLetterOrDigit(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// The screen does nothing with the result: the message reaches it through the state.
QCoro::Task<void> ignoreResult(QCoro::Task<std::optional<QString>> task) {
    // The task is taken by value, so the coroutine frame owns it until it finishes; a reference
    // would dangle once the caller's temporary is gone.
    co_await std::move(task);
}
}  // namespace

QString filterEmployeeCodeInput(const QString& text) {
    QString out;
    for (QChar c : text) {
        // The limit counts kept characters, not typed ones: "abc-def-ghij" still gives all ten
        // letters, "ABCDEFGHIJ".
        if (out.size() == 10) break;
        if (isAsciiLetterOrDigit(c)) out.append(c.toUpper());
    }
    return out;
}

QString filterPinInput(const QString& text) {
    QString out;
    for (QChar c : text) {
        // Unwanted characters are skipped rather than ending the scan: "12 34-567" becomes
        // "123456", with the seventh digit cut off.
        if (out.size() == 6) break;
        if (c >= u'0' && c <= u'9') out.append(c);
    }
    return out;
}

QString capitaliseWords(const QString& text) {
    QString out = text;
    bool wordStart = true;
    // Only white space starts a new word, and the other letters keep their case: "jan nowak-kowal"
    // becomes "Jan Nowak-kowal". Spaces stay as typed and the length does not change.
    for (auto& c : out) {
        if (c.isSpace()) {
            wordStart = true;
        } else {
            if (wordStart) c = c.toUpper();
            wordStart = false;
        }
    }
    return out;
}

LoginViewModel::LoginViewModel(ShellState& state, AccountActions& actions, QObject* parent)
    : QObject(parent), m_state(state), m_actions(actions) {
    m_rememberLogin = state.rememberLogin();
    m_email = state.savedLoginEmail();
    // Must follow the assignment of m_email, which it reads.
    m_ownerMode = !m_email.isEmpty();
    // Signal to signal: busy, error and notice are read live from the state, so its changes have
    // to reach listeners of this object too.
    connect(&m_state, &ShellState::changed, this, &LoginViewModel::changed);
}

LoginForm LoginViewModel::form() const {
    // Each mode has its own sub-mode flag, and the flag of the other mode has no effect here.
    if (m_ownerMode) return m_ownerSignUp ? LoginForm::OwnerSignUp : LoginForm::OwnerSignIn;
    return m_employeeActivation ? LoginForm::EmployeeActivation : LoginForm::EmployeeSignIn;
}

void LoginViewModel::setOwnerMode(bool owner) {
    if (!controlsEnabled()) return;
    m_ownerMode = owner;
    // Both flags are cleared even if the mode stays the same, so choosing the owner segment during
    // OwnerSignUp leads back to OwnerSignIn.
    m_ownerSignUp = false;
    m_employeeActivation = false;
    Q_EMIT changed();
}

void LoginViewModel::toggleSubMode() {
    if (!controlsEnabled()) return;
    if (m_ownerMode)
        m_ownerSignUp = !m_ownerSignUp;
    else
        m_employeeActivation = !m_employeeActivation;
    Q_EMIT changed();
}

QString LoginViewModel::title() const {
    // No default branch, so a compiler with switch warnings on can report a form added to the enum
    // but not handled here.
    switch (form()) {
        case LoginForm::EmployeeSignIn:
            return QStringLiteral("Logowanie pracownika");
        case LoginForm::EmployeeActivation:
            return QStringLiteral("Aktywuj kod pracownika");
        case LoginForm::OwnerSignIn:
            return QStringLiteral("Logowanie właściciela");
        case LoginForm::OwnerSignUp:
            return QStringLiteral("Utwórz konto właściciela");
    }
    return {};
}

QString LoginViewModel::explanation() const {
    if (!m_ownerMode)
        return QStringLiteral(
            "Użyj kodu otrzymanego od właściciela lakierni. Prywatny e-mail nie jest potrzebny.");
    return QStringLiteral("Konto e-mail właściciela służy do zarządzania lakiernią i zespołem.");
}

QString LoginViewModel::pinLabel() const {
    return form() == LoginForm::EmployeeActivation ? QStringLiteral("Ustal 6-cyfrowy PIN")
                                                   : QStringLiteral("PIN");
}

bool LoginViewModel::showsRememberLogin() const {
    const auto f = form();
    // showsConsents() is the negation of this. A new form that is not listed here would show the
    // consents, and primaryEnabled() would then wait for both ticks.
    return f == LoginForm::EmployeeSignIn || f == LoginForm::OwnerSignIn;
}

bool LoginViewModel::controlsEnabled() const {
    return !m_state.busy();
}

QString LoginViewModel::primaryLabel() const {
    if (m_state.busy()) return QStringLiteral("Proszę czekać…");
    switch (form()) {
        case LoginForm::EmployeeSignIn:
            return QStringLiteral("Zaloguj jako pracownik");
        case LoginForm::EmployeeActivation:
            return QStringLiteral("Aktywuj i dołącz");
        case LoginForm::OwnerSignIn:
            return QStringLiteral("Zaloguj");
        case LoginForm::OwnerSignUp:
            return QStringLiteral("Utwórz konto właściciela");
    }
    return {};
}

bool LoginViewModel::primaryEnabled() const {
    if (m_state.busy()) return false;
    // Product updates are optional and do not count. Text fields are not checked either, so
    // submit() passes on even empty ones.
    if (showsConsents()) return m_acceptTerms && m_acceptPrivacy;
    return true;
}

QString LoginViewModel::toggleLabel() const {
    switch (form()) {
        case LoginForm::EmployeeSignIn:
            return QStringLiteral("Pierwsze logowanie — aktywuj kod");
        case LoginForm::EmployeeActivation:
            return QStringLiteral("Kod został już aktywowany");
        case LoginForm::OwnerSignIn:
            return QStringLiteral("Załóż konto właściciela");
        case LoginForm::OwnerSignUp:
            return QStringLiteral("Mam już konto właściciela");
    }
    return {};
}

std::optional<QString> LoginViewModel::errorText() const {
    return m_state.lastError();
}
std::optional<QString> LoginViewModel::noticeText() const {
    return m_state.lastNotice();
}

// The text setters emit no changed() and work while busy, unlike the flag setters.
void LoginViewModel::setEmail(const QString& text) {
    m_email = text;
}
void LoginViewModel::setPassword(const QString& text) {
    m_password = text;
}
void LoginViewModel::setEmployeeCode(const QString& text) {
    // Filtering is idempotent: setting the text read back from employeeCode() gives the same text
    // again.
    m_employeeCode = filterEmployeeCodeInput(text);
}
void LoginViewModel::setFullName(const QString& text) {
    m_fullName = capitaliseWords(text);
}
void LoginViewModel::setPin(const QString& text) {
    m_pin = filterPinInput(text);
}

void LoginViewModel::setFlag(bool& flag, bool on) {
    // An unchanged value returns without a signal, so a listener that writes the shown value back
    // cannot start an endless loop.
    if (!controlsEnabled() || flag == on) return;
    flag = on;
    Q_EMIT changed();
}
void LoginViewModel::setRememberLogin(bool on) {
    setFlag(m_rememberLogin, on);
}
void LoginViewModel::setAcceptTerms(bool on) {
    setFlag(m_acceptTerms, on);
}
void LoginViewModel::setAcceptPrivacy(bool on) {
    setFlag(m_acceptPrivacy, on);
}
void LoginViewModel::setProductUpdates(bool on) {
    setFlag(m_productUpdates, on);
}

void LoginViewModel::submit() {
    // Checked here as well as on the button, so a call from another route cannot start a second
    // operation while busy or skip the consents.
    if (!primaryEnabled()) return;
    switch (form()) {
        case LoginForm::EmployeeSignIn:
            launchDetached(
                ignoreResult(m_actions.signInStaffWithPin(m_employeeCode, m_pin, m_rememberLogin)),
                QStringLiteral("Staff sign-in: "));
            break;
        case LoginForm::EmployeeActivation:
            // Privacy goes before terms, here and in signUpOwner. Both are bools, so the compiler
            // would not notice a swap.
            launchDetached(ignoreResult(m_actions.activateStaffAccount(
                               m_acceptPrivacy, m_acceptTerms, m_employeeCode, m_fullName, m_pin)),
                           QStringLiteral("Staff activation: "));
            break;
        case LoginForm::OwnerSignIn:
            launchDetached(
                ignoreResult(m_actions.signInAccount(m_email, m_password, m_rememberLogin)),
                QStringLiteral("Sign-in: "));
            break;
        case LoginForm::OwnerSignUp:
            launchDetached(ignoreResult(m_actions.signUpOwner(m_email, m_password, m_acceptPrivacy,
                                                              m_acceptTerms, m_productUpdates)),
                           QStringLiteral("Sign-up: "));
            break;
    }
}

}  // namespace korvina::shell
