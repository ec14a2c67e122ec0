#include "app/shell/employees_dialog.h"

#include "app/shell/access_editor.h"
#include "app/shell/employee_list.h"
#include "app/shell/employees_view_model.h"
#include "app/ui/dialog_frame.h"
#include "app/ui/icons.h"
#include "app/ui/snack_bar.h"
#include "app/ui/theme.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::shell {

namespace {

const QString kShield = QStringLiteral("★");

QPushButton* rowButton(const QString& label, const char* name, int index, QWidget* parent) {
    auto* b = new QPushButton(label, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("memberIndex", index);
    ui::setStyleRole(b, "text");
    return b;
}

}  // namespace

EmployeesDialog::EmployeesDialog(EmployeesViewModel& team, QWidget* parent)
    : QDialog(parent), m_team(team) {
    QVBoxLayout* outer =
        ui::beginDialog(this, "employeesDialog", QStringLiteral("Pracownicy i dostęp"));
    m_rows = ui::addScrollingColumn(outer, 620, 8);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Zamknij"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);
    m_snack = new ui::SnackBar(this);

    connect(&m_team, &EmployeesViewModel::membersLoaded, this, &EmployeesDialog::rebuild);
    connect(&m_team, &EmployeesViewModel::changeFailed, this,
            [this](const QString& text) { m_snack->showMessage(text, true); });
    resize(680, 560);
    rebuild();
}

void EmployeesDialog::rebuild() {
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    QWidget* content = m_rows->parentWidget();
    const QList<TeamMember>& members = m_team.members();
    if (members.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("Brak pracowników do wyświetlenia."), content);
        none->setObjectName(QStringLiteral("noMembers"));
        m_rows->addWidget(none);
    }
    const QString own = m_team.signedInUserId();
    for (int i = 0; i < members.size(); ++i) {
        const MemberRow r = memberRow(members[i], own);
        auto* row = new QFrame(content);
        row->setObjectName(QStringLiteral("memberRow"));
        ui::setStyleRole(row, "card");
        // The texts take the row's width; the actions stand under them, so neither is cut.
        auto* rowColumn = new QVBoxLayout(row);
        auto* layout = new QHBoxLayout;
        rowColumn->addLayout(layout);
        auto* actions = new QHBoxLayout;
        actions->addStretch(1);
        rowColumn->addLayout(actions);
        auto* icon = new QLabel(r.owner ? kShield : ui::glyph::person, row);
        icon->setStyleSheet(QStringLiteral("font-size: 22px;"));
        layout->addWidget(icon);
        auto* texts = new QVBoxLayout;
        auto* title = new QLabel(r.title, row);
        title->setObjectName(QStringLiteral("memberTitle"));
        title->setTextFormat(Qt::PlainText);  // members name themselves: never markup
        title->setStyleSheet(QStringLiteral("font-weight: 700;"));
        auto* subtitle = new QLabel(r.subtitle, row);
        subtitle->setObjectName(QStringLiteral("memberSubtitle"));
        subtitle->setTextFormat(Qt::PlainText);
        ui::setStyleRole(subtitle, "secondary");
        texts->addWidget(title);
        texts->addWidget(subtitle);
        layout->addLayout(texts, 1);
        if (r.canCopyLoginCode) {
            auto* copy = rowButton(QStringLiteral("Kopiuj kod logowania"), "copyLoginCode", i, row);
            const QString code = members[i].staffLoginCode;
            connect(copy, &QPushButton::clicked, this, [this, code] {
                QGuiApplication::clipboard()->setText(code);
                m_snack->showMessage(QStringLiteral("Skopiowano kod logowania pracownika."));
            });
            actions->addWidget(copy);
        }
        if (r.canChangeAccess) {
            auto* change = rowButton(QStringLiteral("Zmień dostęp"), "changeAccess", i, row);
            connect(change, &QPushButton::clicked, this, [this, i] { changeAccess(i); });
            actions->addWidget(change);
        }
        if (r.canRemove) {
            auto* remove = rowButton(QStringLiteral("Usuń z zespołu"), "removeMember", i, row);
            const QString userId = members[i].userId;
            connect(remove, &QPushButton::clicked, this,
                    [this, userId] { m_team.removeMember(userId); });
            actions->addWidget(remove);
        }
        m_rows->addWidget(row);
    }
    m_rows->addStretch(1);
}

void EmployeesDialog::changeAccess(int index) {
    if (index < 0 || index >= m_team.members().size()) return;
    const TeamMember member = m_team.members()[index];
    auto* editor = new AccessEditor(AccessEditorModel(member), this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<AccessEditor> guard(editor);
    connect(editor, &QDialog::accepted, this, [this, guard, userId = member.userId] {
        if (guard) m_team.updateAccess(userId, guard->result());
    });
    editor->open();
}

InviteCodeDialog::InviteCodeDialog(const QString& code, QWidget* parent) : QDialog(parent) {
    QVBoxLayout* layout =
        ui::beginDialog(this, "inviteCodeDialog", QStringLiteral("Kod dla pracownika"));
    auto* how = new QLabel(QStringLiteral("Pracownik wybiera „Pracownik” na ekranie logowania, "
                                          "aktywuje kod i ustala własny 6-cyfrowy PIN. Prywatny "
                                          "e-mail nie jest potrzebny."),
                           this);
    how->setWordWrap(true);
    how->setMaximumWidth(480);
    layout->addWidget(how);
    auto* codeLabel = new QLabel(code, this);
    codeLabel->setObjectName(QStringLiteral("inviteCode"));
    codeLabel->setAlignment(Qt::AlignCenter);
    codeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    codeLabel->setStyleSheet(
        QStringLiteral("font-size: 30px; font-weight: 800; letter-spacing: 6px; padding: 12px;"));
    layout->addWidget(codeLabel);
    auto* valid = new QLabel(QStringLiteral("Kod jest ważny przez 7 dni do chwili aktywacji. Po "
                                            "aktywacji staje się identyfikatorem logowania "
                                            "pracownika — przekaż go bezpiecznie."),
                             this);
    valid->setWordWrap(true);
    valid->setMaximumWidth(480);
    ui::setStyleRole(valid, "secondary");
    layout->addWidget(valid);
    auto* buttons = new QDialogButtonBox(this);
    auto* done = buttons->addButton(QStringLiteral("Gotowe"), QDialogButtonBox::AcceptRole);
    done->setObjectName(QStringLiteral("inviteDone"));
    ui::setStyleRole(done, "primary");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

}  // namespace korvina::shell
