#include "app/shell/access_editor.h"

#include "app/ui/dialog_frame.h"
#include "app/ui/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace korvina::shell {

AccessEditor::AccessEditor(AccessEditorModel model, QWidget* parent)
    : QDialog(parent), m_model(std::move(model)), m_profile(new QComboBox) {
    QVBoxLayout* outer = ui::beginDialog(this, "accessEditor", m_model.title());
    QVBoxLayout* layout = ui::addScrollingColumn(outer, 480, 10);
    QWidget* content = layout->parentWidget();

    layout->addWidget(new QLabel(QStringLiteral("Profil dostępu"), content));
    m_profile->setParent(content);
    m_profile->setObjectName(QStringLiteral("accessProfile"));
    for (const AccessProfile& p : accessProfiles())
        m_profile->addItem(p.label, QVariant::fromValue(p.role));
    layout->addWidget(m_profile);
    connect(m_profile, &QComboBox::activated, this, [this](int index) {
        m_model.setRole(m_profile->itemData(index).value<core::MemberRole>());
        refresh();
    });

    for (const AccessSwitch& s : accessSwitches()) {
        auto* box = new QCheckBox(s.title, content);
        box->setObjectName(QStringLiteral("accessSwitch%1").arg(static_cast<int>(s.flag)));
        auto* sub = new QLabel(s.subtitle, content);
        ui::setStyleRole(sub, "secondary");
        sub->setWordWrap(true);
        sub->setContentsMargins(30, 0, 0, 0);
        layout->addWidget(box);
        layout->addWidget(sub);
        m_switches.insert(s.flag, box);
        const AccessFlag flag = s.flag;
        connect(box, &QCheckBox::toggled, this, [this, flag](bool on) {
            m_model.setFlag(flag, on);
            refresh();
        });
    }
    layout->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    auto* cancel = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    auto* confirm = buttons->addButton(m_model.confirmLabel(), QDialogButtonBox::AcceptRole);
    cancel->setObjectName(QStringLiteral("accessCancel"));
    confirm->setObjectName(QStringLiteral("accessConfirm"));
    ui::setStyleRole(confirm, "primary");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);
    resize(520, 640);
    refresh();
}

void AccessEditor::refresh() {
    {
        const QSignalBlocker block(m_profile);
        m_profile->setCurrentIndex(
            std::max(0, m_profile->findData(QVariant::fromValue(m_model.role()))));
    }
    for (auto it = m_switches.cbegin(); it != m_switches.cend(); ++it) {
        const QSignalBlocker block(it.value());
        it.value()->setChecked(m_model.flag(it.key()));
        it.value()->setEnabled(m_model.isFlagEnabled(it.key()));
    }
}

}  // namespace korvina::shell
