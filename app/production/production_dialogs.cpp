#include "app/production/production_dialogs.h"

#include "app/platform/qr_code.h"
#include "app/production/team_access.h"
#include "app/ui/dialog_frame.h"
#include "app/ui/snack_bar.h"

#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::production {

namespace {

constexpr int kQrPixels = 220;

QHBoxLayout* buttonRow(QVBoxLayout* outer) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    outer->addLayout(row);
    return row;
}

}  // namespace

CopyableTextDialog::CopyableTextDialog(const QString& title, const QString& text, bool withQr,
                                       QWidget* parent)
    : QDialog(parent), m_snack(new ui::SnackBar(this)) {
    QVBoxLayout* outer = ui::beginDialog(this, "copyableTextDialog", title);
    setMaximumWidth(480 + 48);
    if (withQr) {
        auto* qr = new QLabel(this);
        qr->setObjectName(QStringLiteral("copyableQr"));
        try {
            qr->setPixmap(QPixmap::fromImage(renderQrImage(encodeQrCode(text), kQrPixels, 0)));
        } catch (...) {
            qr->setText(QStringLiteral("—"));
        }
        qr->setFixedSize(kQrPixels, kQrPixels);
        outer->addWidget(qr, 0, Qt::AlignHCenter);
    }
    auto* shown = new QLabel(text, this);
    shown->setObjectName(QStringLiteral("copyableText"));
    shown->setWordWrap(true);
    shown->setMaximumWidth(480);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Long keys and links have no spaces: let them break anywhere.
    shown->setText(text);
    outer->addWidget(shown);
    QHBoxLayout* row = buttonRow(outer);
    auto* copy = new QPushButton(QStringLiteral("Kopiuj"), this);
    copy->setObjectName(QStringLiteral("copy"));
    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    close->setObjectName(QStringLiteral("close"));
    row->addWidget(copy);
    row->addWidget(close);
    connect(copy, &QPushButton::clicked, this, [this, text] {
        QGuiApplication::clipboard()->setText(text);
        m_snack->showMessage(QStringLiteral("Skopiowano."));
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

CopyableTextDialog* openCopyableTextDialog(const QString& title, const QString& text, bool withQr,
                                           QWidget* parent) {
    auto* dialog = new CopyableTextDialog(title, text, withQr, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

TeamAccessDialog::TeamAccessDialog(TeamAccessEditor* editor, QWidget* parent)
    : QDialog(parent), m_snack(new ui::SnackBar(this)) {
    editor->setParent(this);
    QVBoxLayout* outer = ui::beginDialog(this, "productionAccessDialog", message::accessTitle);
    setMaximumWidth(520 + 48);
    auto* grid = new QGridLayout;
    grid->setColumnStretch(0, 1);
    QList<QComboBox*> boxes;
    for (int i = 0; i < editor->rows().size(); ++i) {
        const MemberAccess& row = editor->rows()[i];
        auto* name = new QLabel(row.name, this);
        name->setWordWrap(true);
        auto* box = new QComboBox(this);
        box->setObjectName(QStringLiteral("access-") + row.userId);
        for (AccessLevel level : {AccessLevel::None, AccessLevel::Read, AccessLevel::Edit})
            box->addItem(accessLevelLabel(level));
        box->setCurrentIndex(static_cast<int>(row.shown));
        connect(box, &QComboBox::activated, editor,
                [editor, i](int index) { editor->choose(i, static_cast<AccessLevel>(index)); });
        grid->addWidget(name, i, 0);
        grid->addWidget(box, i, 1);
        boxes << box;
    }
    outer->addLayout(grid);
    connect(editor, &TeamAccessEditor::rowChanged, this, [editor, boxes](int i) {
        if (i >= 0 && i < boxes.size())
            boxes[i]->setCurrentIndex(static_cast<int>(editor->rows()[i].shown));
    });
    connect(editor, &TeamAccessEditor::snack, m_snack,
            [this](const QString& text) { m_snack->showMessage(text); });
    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    close->setObjectName(QStringLiteral("close"));
    buttonRow(outer)->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace korvina::production
