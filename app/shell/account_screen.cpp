#include "app/shell/account_screen.h"

#include "app/shell/rejected_changes_dialog.h"
#include "app/shell/rejected_changes_view_model.h"

#include "app/core/app_state.h"
#include "app/shell/access_editor.h"
#include "app/shell/account_deletion_dialog.h"
#include "app/shell/employees_dialog.h"
#include "app/shell/employees_view_model.h"
#include "app/shell/legal_documents.h"
#include "app/shell/navigation.h"
#include "app/shell/root_view.h"
#include "app/shell/shop_settings_dialog.h"
#include "app/shell/sms_template_dialog.h"
#include "app/ui/logo_view.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/section_page.h"
#include "app/ui/snack_bar.h"
#include "app/ui/theme.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::shell {

namespace {

QString actionGlyph(AccountAction action) {
    switch (action) {
        case AccountAction::SyncNow:
            return QStringLiteral("⟳");
        case AccountAction::TestNotification:
            return QStringLiteral("⚑");
        case AccountAction::ShopSettings:
            return QStringLiteral("⚙");
        case AccountAction::InviteEmployee:
            return QStringLiteral("✚");
        case AccountAction::ManageEmployees:
            return QStringLiteral("☷");
        case AccountAction::ExportBackup:
            return QStringLiteral("⤓");
        case AccountAction::RestoreBackup:
            return QStringLiteral("⤒");
        case AccountAction::SmsTemplate:
            return QStringLiteral("✉");
        case AccountAction::HelpAndContact:
            return QStringLiteral("☎");
        case AccountAction::StartAccountDeletion:
            return QStringLiteral("✖");
        case AccountAction::SignOut:
            break;
    }
    return QStringLiteral("⇦");
}

QFrame* card(QWidget* parent) {
    auto* frame = new QFrame(parent);
    ui::setStyleRole(frame, "card");
    return frame;
}

// A switch with its grey line under the title.
QWidget* switchRow(QCheckBox* box, const QString& icon, const QString& subtitle, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* glyphLabel = new QLabel(icon, row);
    glyphLabel->setStyleSheet(QStringLiteral("font-size: 20px;"));
    layout->addWidget(glyphLabel);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(box);
    auto* sub = new QLabel(subtitle, row);
    ui::setStyleRole(sub, "secondary");
    sub->setWordWrap(true);
    sub->setContentsMargins(30, 0, 0, 0);
    texts->addWidget(sub);
    layout->addLayout(texts, 1);
    return row;
}

QCoro::Task<bool> noAnswer() {
    co_return false;
}

QCoro::Task<bool> askRestoreQuestion(QWidget* parent, const core::BackupRestoreQuestion& q) {
    return ui::askToConfirm(parent ? parent->window() : nullptr,
                            {q.title, q.text, q.confirmLabel, q.cancelLabel, true, true});
}

}  // namespace

AccountScreen::AccountScreen(const SectionContext& context, core::AppState& state,
                             AccountScreenHooks hooks, QWidget* parent)
    : QWidget(parent),
      m_vm(new AccountViewModel(state, hooks.services, this)),
      m_team(new EmployeesViewModel(state, this)),
      m_hooks(std::move(hooks)),
      m_openSection(context.openSection),
      m_signOut(context.state,
                m_hooks.confirmSignOut ? m_hooks.confirmSignOut : signOutDialog(this)) {
    setObjectName(QStringLiteral("accountScreen"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // First card: company, sync, notifications, actions.
    auto* first = card(body);
    auto* firstLayout = new QVBoxLayout(first);
    firstLayout->setContentsMargins(20, 20, 20, 20);
    firstLayout->setSpacing(14);
    auto* companyRow = new QHBoxLayout;
    m_logo = new ui::LogoView(56, first);
    companyRow->addWidget(m_logo, 0, Qt::AlignTop);
    auto* companyTexts = new QVBoxLayout;
    m_companyTitle = new QLabel(first);
    m_companyTitle->setObjectName(QStringLiteral("companyTitle"));
    ui::setStyleRole(m_companyTitle, "heading");
    m_companyTitle->setStyleSheet(QStringLiteral("font-size: 20px;"));
    m_companyDetails = new QLabel(first);
    m_companyDetails->setObjectName(QStringLiteral("companyDetails"));
    // Names, addresses and e-mails are shown as typed, never as markup.
    m_companyTitle->setTextFormat(Qt::PlainText);
    m_companyDetails->setTextFormat(Qt::PlainText);
    ui::setStyleRole(m_companyDetails, "secondary");
    companyTexts->addWidget(m_companyTitle);
    companyTexts->addWidget(m_companyDetails);
    companyRow->addLayout(companyTexts, 1);
    firstLayout->addLayout(companyRow);

    auto* syncRow = new QHBoxLayout;
    m_syncIcon = new QLabel(first);
    m_syncIcon->setObjectName(QStringLiteral("syncIcon"));
    m_syncIcon->setStyleSheet(QStringLiteral("font-size: 20px;"));
    m_syncText = new QLabel(first);
    m_syncText->setObjectName(QStringLiteral("syncStatus"));
    m_syncText->setWordWrap(true);
    syncRow->addWidget(m_syncIcon);
    syncRow->addWidget(m_syncText, 1);
    firstLayout->addLayout(syncRow);
    m_rejected = new QLabel(first);
    m_rejected->setObjectName(QStringLiteral("rejectedChanges"));
    ui::setStyleRole(m_rejected, "error");
    m_showRejected = new QPushButton(QStringLiteral("Pokaż odrzucone zmiany"), first);
    m_showRejected->setObjectName(QStringLiteral("showRejectedChanges"));
    ui::setStyleRole(m_showRejected, "text");
    m_showRejected->setAutoDefault(false);
    auto* rejectedRow = new QHBoxLayout;
    rejectedRow->addWidget(m_rejected, 1);
    rejectedRow->addWidget(m_showRejected);
    firstLayout->addLayout(rejectedRow);
    connect(m_showRejected, &QPushButton::clicked, this, [this, s = &state] {
        auto* vm = new RejectedChangesViewModel(*s);
        auto* dialog = new RejectedChangesDialog(*vm, this);
        vm->setParent(dialog);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });

    m_notifications = new QCheckBox(QStringLiteral("Powiadomienia systemowe"), first);
    m_notifications->setObjectName(QStringLiteral("notificationsSwitch"));
    firstLayout->addWidget(switchRow(
        m_notifications, QStringLiteral("⚑"),
        QStringLiteral("Terminy, opóźnienia, niski stan farby i gotowe zlecenia"), first));
    connect(m_notifications, &QCheckBox::toggled, m_vm, &AccountViewModel::setNotificationsEnabled);

    m_actionGrid = new QGridLayout;
    m_actionGrid->setSpacing(10);
    const QList<AccountAction> all{
        AccountAction::SyncNow,         AccountAction::TestNotification,
        AccountAction::ShopSettings,    AccountAction::InviteEmployee,
        AccountAction::ManageEmployees, AccountAction::ExportBackup,
        AccountAction::RestoreBackup,   AccountAction::SmsTemplate,
        AccountAction::HelpAndContact,  AccountAction::StartAccountDeletion,
        AccountAction::SignOut};
    for (AccountAction action : all) {
        auto* button = new QPushButton(first);
        button->setObjectName(QStringLiteral("accountAction%1").arg(static_cast<int>(action)));
        button->hide();
        m_buttons.insert(action, button);
        connect(button, &QPushButton::clicked, this, [this, action] { run(action); });
    }
    firstLayout->addLayout(m_actionGrid);
    column->addWidget(first);

    // Second card: the legal documents.
    auto* second = card(body);
    auto* secondLayout = new QVBoxLayout(second);
    secondLayout->setContentsMargins(20, 20, 20, 20);
    secondLayout->setSpacing(12);
    auto* legalHeading = new QLabel(QStringLiteral("Dokumenty prawne"), second);
    ui::setStyleRole(legalHeading, "heading");
    legalHeading->setStyleSheet(QStringLiteral("font-size: 18px;"));
    secondLayout->addWidget(legalHeading);
    m_legalLine = new QLabel(second);
    m_legalLine->setObjectName(QStringLiteral("legalLine"));
    m_legalLine->setWordWrap(true);
    secondLayout->addWidget(m_legalLine);
    m_consent = new QCheckBox(QStringLiteral("Informacje o nowych funkcjach"), second);
    m_consent->setObjectName(QStringLiteral("consentSwitch"));
    secondLayout->addWidget(switchRow(m_consent, QStringLiteral("⚐"),
                                      QStringLiteral("Dobrowolną zgodę możesz zmienić w każdej "
                                                     "chwili."),
                                      second));
    connect(m_consent, &QCheckBox::toggled, m_vm, &AccountViewModel::setProductUpdatesConsent);
    auto* legalButtons = new QHBoxLayout;
    auto* terms = new QPushButton(QStringLiteral("Regulamin"), second);
    terms->setObjectName(QStringLiteral("showTerms"));
    auto* privacy = new QPushButton(QStringLiteral("Polityka prywatności"), second);
    privacy->setObjectName(QStringLiteral("showPrivacy"));
    m_accept = new QPushButton(QStringLiteral("✓ Akceptuję aktualne dokumenty"), second);
    m_accept->setObjectName(QStringLiteral("acceptDocuments"));
    ui::setStyleRole(m_accept, "primary");
    legalButtons->addWidget(terms);
    legalButtons->addWidget(privacy);
    legalButtons->addWidget(m_accept);
    legalButtons->addStretch(1);
    secondLayout->addLayout(legalButtons);
    connect(terms, &QPushButton::clicked, this,
            [this] { showLegalDocument(window(), termsOfUse()); });
    connect(privacy, &QPushButton::clicked, this,
            [this] { showLegalDocument(window(), privacyPolicy()); });
    connect(m_accept, &QPushButton::clicked, m_vm, &AccountViewModel::acceptLegalDocuments);
    column->addWidget(second);
    column->addStretch(1);

    const SectionHeading heading = sectionHeading(SectionId::Account);
    auto* page = new ui::SectionPage(heading.title, heading.subtitle, body, nullptr, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    m_snack = new ui::SnackBar(this);

    connect(m_vm, &AccountViewModel::changed, this, &AccountScreen::refresh);
    connect(m_vm, &AccountViewModel::message, m_snack, &ui::SnackBar::showMessage);
    connect(m_team, &EmployeesViewModel::inviteCreated, this, [this](const QString& code) {
        auto* dialog = new InviteCodeDialog(code, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    connect(m_team, &EmployeesViewModel::inviteFailed, this, [this](const QString& reason) {
        QString text = QStringLiteral("Nie udało się utworzyć zaproszenia.");
        if (!reason.isEmpty()) text += QLatin1Char(' ') + reason;
        m_snack->showMessage(text, true);
    });
    connect(m_team, &EmployeesViewModel::membersLoaded, this, [this] {
        // Only the screen's own request opens the list; reloads redraw the open dialog.
        if (!m_listRequested) return;
        m_listRequested = false;
        auto* dialog = new EmployeesDialog(*m_team, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    connect(m_team, &EmployeesViewModel::loadFailed, this, [this](const QString& text) {
        m_listRequested = false;
        m_snack->showMessage(text, true);
    });
    refresh();
}

void AccountScreen::refresh() {
    m_logo->setLogoUrl(m_vm->logoUrl());
    m_companyTitle->setText(m_vm->companyTitle());
    const QStringList details = m_vm->companyDetails();
    m_companyDetails->setText(details.join(QLatin1Char('\n')));
    m_companyDetails->setVisible(!details.isEmpty());

    const SyncStatusLine sync = m_vm->syncStatus();
    switch (sync.icon) {
        case SyncStatusIcon::Pending:
            m_syncIcon->setText(QStringLiteral("☁⇡"));
            m_syncIcon->setStyleSheet(QStringLiteral("font-size: 18px; color: #FF7010;"));
            break;
        case SyncStatusIcon::Error:
            m_syncIcon->setText(QStringLiteral("☁✖"));
            m_syncIcon->setStyleSheet(QStringLiteral("font-size: 18px; color: #B32045;"));
            break;
        case SyncStatusIcon::Done:
            m_syncIcon->setText(QStringLiteral("☁✓"));
            m_syncIcon->setStyleSheet(QStringLiteral("font-size: 18px; color: #0B7056;"));
            break;
    }
    m_syncIcon->setProperty("syncIcon", static_cast<int>(sync.icon));
    m_syncText->setText(sync.text);
    m_rejected->setText(sync.rejectedText.value_or(QString()));
    m_rejected->setVisible(sync.rejectedText.has_value());
    m_showRejected->setVisible(sync.rejectedText.has_value());

    {
        const QSignalBlocker block(m_notifications);
        m_notifications->setChecked(m_vm->notificationsEnabled());
    }

    const QList<AccountActionItem> items = m_vm->actions();
    QList<AccountAction> shown;
    for (const AccountActionItem& item : items) shown.append(item.action);
    if (shown != m_shownActions) {
        for (QPushButton* b : m_buttons) {
            m_actionGrid->removeWidget(b);
            b->hide();
        }
        for (int i = 0; i < shown.size(); ++i) {
            QPushButton* b = m_buttons.value(shown[i]);
            m_actionGrid->addWidget(b, i / 2, i % 2);
            b->show();
        }
        m_shownActions = shown;
    }
    for (const AccountActionItem& item : items) {
        QPushButton* b = m_buttons.value(item.action);
        b->setText(actionGlyph(item.action) + QStringLiteral("  ") + item.label);
        const bool enabled =
            item.action == AccountAction::SignOut ? m_signOut.enabled() : item.enabled;
        b->setEnabled(enabled);
    }

    const LegalCardState legal = m_vm->legalCard();
    m_legalLine->setText(legal.acceptanceLine);
    {
        const QSignalBlocker block(m_consent);
        m_consent->setChecked(legal.consent);
    }
    m_consent->setEnabled(legal.consentEditable && !m_vm->busy());
    m_accept->setVisible(legal.showsAcceptButton);
    m_accept->setEnabled(legal.acceptEnabled);
}

void AccountScreen::run(AccountAction action) {
    switch (action) {
        case AccountAction::SyncNow:
            m_vm->syncNow();
            break;
        case AccountAction::TestNotification:
            m_vm->sendTestNotification();
            break;
        case AccountAction::ShopSettings:
            openShopSettings();
            break;
        case AccountAction::InviteEmployee:
            startEmployeeInvite();
            break;
        case AccountAction::ManageEmployees:
            m_listRequested = true;
            m_team->loadMembers();
            break;
        case AccountAction::ExportBackup:
            m_vm->exportBackup();
            break;
        case AccountAction::RestoreBackup: {
            QPointer<AccountScreen> guard(this);
            auto confirm = m_hooks.confirmRestore;
            if (!confirm)
                confirm = [guard](core::BackupRestoreQuestion q) -> QCoro::Task<bool> {
                    if (!guard) return noAnswer();
                    return askRestoreQuestion(guard, q);
                };
            m_vm->restoreBackup(std::move(confirm));
            break;
        }
        case AccountAction::SmsTemplate:
            openSmsTemplate();
            break;
        case AccountAction::HelpAndContact:
            if (m_hooks.showSupportRequest)
                m_hooks.showSupportRequest(this);
            else if (m_openSection)
                m_openSection(SectionId::Help);
            break;
        case AccountAction::StartAccountDeletion:
            confirmAccountDeletion();
            break;
        case AccountAction::SignOut:
            ui::whenDone(m_signOut.trigger(), this, [](bool) {});
            break;
    }
}

void AccountScreen::openShopSettings() {
    auto* dialog = new ShopSettingsDialog(m_vm->state(), m_hooks.services.fileDialogs, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void AccountScreen::startEmployeeInvite() {
    auto* editor = new AccessEditor(AccessEditorModel(), this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<AccessEditor> guard(editor);
    connect(editor, &QDialog::accepted, this, [this, guard] {
        if (guard) m_team->createInvite(guard->result());
    });
    editor->open();
}

void AccountScreen::openSmsTemplate() {
    auto* dialog = new SmsTemplateDialog(m_vm->readySmsTemplate(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<SmsTemplateDialog> guard(dialog);
    connect(dialog, &QDialog::accepted, this, [this, guard] {
        if (guard) m_vm->saveSmsTemplate(guard->text());
    });
    dialog->open();
}

void AccountScreen::confirmAccountDeletion() {
    auto* dialog = new AccountDeletionDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, m_vm, &AccountViewModel::startAccountDeletion);
    dialog->open();
}

}  // namespace korvina::shell
