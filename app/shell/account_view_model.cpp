#include "app/shell/account_view_model.h"

#include "app/base/polish_plural.h"
#include "app/core/app_state.h"
#include "app/core/backend/backend_client.h"
#include "app/core/backup_files.h"
#include "app/core/error_messages.h"
#include "app/core/offline_operation.h"
#include "app/core/permissions.h"
#include "app/platform/safe_launch.h"
#include "app/shell/account_operations.h"
#include "app/shell/account_settings.h"

#include <QPointer>

namespace korvina::shell {

namespace {

using Outcome = QCoro::Task<std::optional<QString>>;

// Awaits a guarded task and tells the screen, if it is still there, its message or, on
// success, `successText` (nothing when empty).
QCoro::Task<void> report(QPointer<AccountViewModel> vm, Outcome task, QString successText) {
    const std::optional<QString> error = co_await std::move(task);
    if (!vm) co_return;
    if (error)
        Q_EMIT vm->message(*error, true);
    else if (!successText.isEmpty())
        Q_EMIT vm->message(successText, false);
}

QCoro::Task<void> exportBackupOf(QPointer<AccountViewModel> vm, core::AppState* state,
                                 const StandardDirectories* directories) {
    QString text;
    bool failed = false;
    try {
        QCoro::Task<QString> saving = core::saveManualBackupOfState(*state, *directories);
        text = co_await std::move(saving);
    } catch (...) {
        text = core::failureMessageText(std::current_exception());
        failed = true;
    }
    if (vm) Q_EMIT vm->message(text, failed);
}

QCoro::Task<void> restoreBackupOf(QPointer<AccountViewModel> vm, core::AppState* state,
                                  FileDialogs* dialogs, const StandardDirectories* directories,
                                  core::BackupRestoreConfirm confirm) {
    std::optional<core::BackupRestoreOutcome> outcome;
    try {
        core::BackupRestoreTarget target = core::backupRestoreTarget(*directories);
        QCoro::Task<std::optional<core::BackupRestoreOutcome>> restoring =
            core::startBackupRestore(*state, *dialogs, std::move(confirm), std::move(target));
        outcome = co_await std::move(restoring);
    } catch (...) {
        outcome =
            core::BackupRestoreOutcome{core::failureMessageText(std::current_exception()), true};
    }
    if (vm && outcome) Q_EMIT vm->message(outcome->message, outcome->failed);
}

QCoro::Task<void> saveTemplate(QPointer<AccountViewModel> vm, core::AppState* state, QString text) {
    QCoro::Task<void> saving = saveReadySmsTemplate(*state, text);
    co_await std::move(saving);
    if (vm) Q_EMIT vm->message(QStringLiteral("Szablon SMS został zapisany."), false);
}

QString signedInEmail(const core::AppState& state) {
    auto* client = state.backendClient();
    if (!client) return {};
    const auto& session = client->auth().currentSession();
    return session ? session->user.email : QString();
}

}  // namespace

QString accountCompanyTitle(const core::CompanySettings& company) {
    const QString name = company.companyName.value_or(QString()).trimmed();
    return name.isEmpty() ? QStringLiteral("Lakiernia") : name;
}

QStringList accountCompanyDetails(const core::CompanySettings& company, const QString& userEmail) {
    QStringList lines;
    if (!company.taxId.trimmed().isEmpty())
        lines << QStringLiteral("NIP ") + company.taxId.trimmed();
    if (!company.address.trimmed().isEmpty()) lines << company.address.trimmed();
    if (!userEmail.trimmed().isEmpty()) lines << userEmail.trimmed();
    return lines;
}

SyncStatusLine syncStatusLine(const SyncFacts& f) {
    SyncStatusLine line;
    if (f.pendingOperations > 0)
        line.icon = SyncStatusIcon::Pending;
    else if (f.syncMessage)
        line.icon = SyncStatusIcon::Error;
    else
        line.icon = SyncStatusIcon::Done;

    if (f.syncing)
        line.text = QStringLiteral("Synchronizowanie danych…");
    else if (f.pendingOperations > 0)
        line.text =
            QStringLiteral("Tryb offline • ") +
            base::countText(f.pendingOperations, QStringLiteral("zmiana oczekuje"),
                            QStringLiteral("zmiany oczekują"), QStringLiteral("zmian oczekuje")) +
            QStringLiteral(" na wysłanie.");
    else if (f.syncMessage)
        line.text = *f.syncMessage;
    else if (!f.lastSyncedAt)
        line.text = QStringLiteral("Synchronizacja jest aktywna.");
    else
        line.text = QStringLiteral("Dane zsynchronizowane ") +
                    f.lastSyncedAt->toLocalTime().toString(QStringLiteral("HH:mm")) +
                    QStringLiteral(".");
    line.rejectedText = core::rejectedChangesText(f.rejectedOperations);
    return line;
}

SyncFacts syncFactsOf(const core::AppState& state) {
    return SyncFacts{state.isSyncing(), static_cast<int>(state.data().pendingOperations.size()),
                     static_cast<int>(state.data().rejectedOperations.size()), state.syncMessage(),
                     state.lastSyncedAt()};
}

QList<AccountActionItem> accountActions(const core::MemberPermissions& member, bool busy,
                                        bool notificationsEnabled) {
    const bool owner = core::isOwner(member);
    const bool team = core::canManageEmployeesOrOwner(member);
    QList<AccountActionItem> items;
    items.append({AccountAction::SyncNow, QStringLiteral("Synchronizuj teraz"), !busy});
    items.append({AccountAction::TestNotification, QStringLiteral("Test powiadomienia"),
                  notificationsEnabled});
    if (owner)
        items.append({AccountAction::ShopSettings, QStringLiteral("Ustawienia lakierni"), !busy});
    if (team) {
        items.append({AccountAction::InviteEmployee, QStringLiteral("Zaproś pracownika"), true});
        items.append(
            {AccountAction::ManageEmployees, QStringLiteral("Zarządzaj pracownikami"), true});
    }
    if (owner) {
        items.append({AccountAction::ExportBackup, QStringLiteral("Eksport danych JSON"), true});
        items.append({AccountAction::RestoreBackup, QStringLiteral("Przywróć kopię"), !busy});
    }
    items.append({AccountAction::SmsTemplate, QStringLiteral("Szablon SMS"), true});
    items.append({AccountAction::HelpAndContact, QStringLiteral("Pomoc i kontakt"), !busy});
    items.append(
        {AccountAction::StartAccountDeletion, QStringLiteral("Rozpocznij usunięcie konta"), !busy});
    items.append({AccountAction::SignOut, QStringLiteral("Wyloguj"), true});
    return items;
}

LegalCardState legalCardState(const core::LoginPreferences& login, bool busy) {
    LegalCardState s;
    const bool accepted = !login.legalAcceptedTermsVersion.isEmpty();
    s.acceptanceLine = accepted
                           ? QStringLiteral("Zaakceptowano regulamin ") +
                                 login.legalAcceptedTermsVersion + QStringLiteral(" i politykę ") +
                                 login.legalAcceptedPrivacyVersion + QStringLiteral(".")
                           : QStringLiteral("Dokumenty są zawsze dostępne do wglądu.");
    s.consent = login.productUpdatesConsent;
    s.consentEditable = accepted;
    s.showsAcceptButton = !accepted;
    s.acceptEnabled = !accepted && !busy;
    return s;
}

AccountViewModel::AccountViewModel(core::AppState& state, AccountServices services, QObject* parent)
    : QObject(parent), m_state(state), m_services(services) {
    connect(&m_state, &core::AppState::changed, this, &AccountViewModel::changed);
}

QString AccountViewModel::companyTitle() const {
    return accountCompanyTitle(m_state.company());
}
QStringList AccountViewModel::companyDetails() const {
    return accountCompanyDetails(m_state.company(), signedInEmail(m_state));
}
QString AccountViewModel::logoUrl() const {
    return m_state.company().logoUrl;
}
SyncStatusLine AccountViewModel::syncStatus() const {
    return syncStatusLine(syncFactsOf(m_state));
}
bool AccountViewModel::notificationsEnabled() const {
    return m_state.data().notificationsEnabled;
}
QList<AccountActionItem> AccountViewModel::actions() const {
    return accountActions(m_state.member(), m_state.isBusy(), notificationsEnabled());
}
LegalCardState AccountViewModel::legalCard() const {
    return legalCardState(m_state.data().login, m_state.isBusy());
}
QString AccountViewModel::readySmsTemplate() const {
    return m_state.data().readySmsTemplate;
}
bool AccountViewModel::busy() const {
    return m_state.isBusy();
}
QString AccountViewModel::signedInUserId() const {
    const auto* link = m_state.backend();
    return link ? link->currentUserId() : QString();
}

void AccountViewModel::syncNow() {
    launchDetached(m_state.syncCompany(), QStringLiteral("Account sync error: "));
}

void AccountViewModel::setNotificationsEnabled(bool enabled) {
    launchDetached(shell::setNotificationsEnabled(m_state, enabled),
                   QStringLiteral("Notification switch save error: "));
}

void AccountViewModel::sendTestNotification() {
    shell::sendTestNotification(m_services.notifications);
}

void AccountViewModel::exportBackup() {
    if (!m_services.directories) {
        Q_EMIT message(QStringLiteral("Nie udało się otworzyć prywatnego katalogu aplikacji."),
                       true);
        return;
    }
    launchDetached(exportBackupOf(QPointer(this), &m_state, m_services.directories),
                   QStringLiteral("Backup export error: "));
}

void AccountViewModel::restoreBackup(core::BackupRestoreConfirm confirm) {
    if (!m_services.fileDialogs || !m_services.directories) return;
    launchDetached(restoreBackupOf(QPointer(this), &m_state, m_services.fileDialogs,
                                   m_services.directories, std::move(confirm)),
                   QStringLiteral("Backup restore error: "));
}

void AccountViewModel::saveSmsTemplate(const QString& text) {
    if (text.trimmed().isEmpty()) return;
    launchDetached(saveTemplate(QPointer(this), &m_state, text),
                   QStringLiteral("SMS template save error: "));
}

void AccountViewModel::startAccountDeletion() {
    launchDetached(report(QPointer(this), requestAccountDeletion(m_state),
                          QStringLiteral("Proces rozpoczęty. Sprawdź Pomoc → Moje zgłoszenia. "
                                         "Konto pozostaje aktywne do czasu potwierdzenia "
                                         "usunięcia.")),
                   QStringLiteral("Account deletion error: "));
}

void AccountViewModel::setProductUpdatesConsent(bool value) {
    if (!legalCard().consentEditable) return;
    launchDetached(report(QPointer(this), shell::setProductUpdatesConsent(m_state, value), {}),
                   QStringLiteral("Consent error: "));
}

void AccountViewModel::acceptLegalDocuments() {
    if (!legalCard().acceptEnabled) return;
    launchDetached(report(QPointer(this), acceptCurrentLegalDocuments(m_state), {}),
                   QStringLiteral("Legal acceptance error: "));
}

}  // namespace korvina::shell
