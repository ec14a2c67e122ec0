#include "app/shell/rejected_changes_dialog.h"

#include "app/shell/rejected_changes_view_model.h"
#include "app/ui/dialog_frame.h"
#include "app/ui/plain_label.h"
#include "app/ui/theme.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::shell {

RejectedChangesDialog::RejectedChangesDialog(RejectedChangesViewModel& vm, QWidget* parent)
    : QDialog(parent), m_vm(vm) {
    QVBoxLayout* outer = ui::beginDialog(this, "rejectedChangesDialog",
                                         QStringLiteral("Zmiany odrzucone przez serwer"));
    QVBoxLayout* column = ui::addScrollingColumn(outer, 560, 12);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(12);
    column->addLayout(m_rows);
    column->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    ui::setStyleRole(close, "text");
    close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    outer->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(&m_vm, &RejectedChangesViewModel::changed, this, &RejectedChangesDialog::rebuild);
    rebuild();
}

void RejectedChangesDialog::rebuild() {
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    if (m_vm.changes().isEmpty()) {
        m_rows->addWidget(
            ui::plainLabel(QStringLiteral("Nie ma odrzuconych zmian."), this, "secondary"));
        return;
    }
    for (const core::RejectedChange& change : m_vm.changes()) {
        auto* card = new QFrame(this);
        card->setObjectName(QStringLiteral("rejectedChange"));
        card->setProperty("changeId", change.id);
        ui::setStyleRole(card, "card");
        auto* layout = new QVBoxLayout(card);
        QLabel* what = ui::plainLabel(change.what, card, "heading");
        what->setWordWrap(true);
        layout->addWidget(what);
        if (change.rejectedAt.isValid())
            layout->addWidget(
                ui::plainLabel(QStringLiteral("Odrzucono: ") +
                                   change.rejectedAt.toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                               card, "secondary"));
        QLabel* reason = ui::plainLabel(change.message, card, "error");
        reason->setWordWrap(true);
        layout->addWidget(reason);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        const QString id = change.id;
        auto addButton = [&](const QString& text, const char* name) {
            auto* b = new QPushButton(text, card);
            b->setObjectName(QString::fromLatin1(name));
            ui::setStyleRole(b, "text");
            b->setAutoDefault(false);
            buttons->addWidget(b);
            return b;
        };
        connect(addButton(QStringLiteral("Kopiuj"), "copyRejectedChange"), &QPushButton::clicked,
                this, [this, id] {
                    if (QClipboard* clipboard = QGuiApplication::clipboard())
                        clipboard->setText(m_vm.copyText(id));
                });
        connect(addButton(QStringLiteral("Spróbuj ponownie"), "retryRejectedChange"),
                &QPushButton::clicked, this, [this, id] { m_vm.retry(id); });
        connect(addButton(QStringLiteral("Odrzuć"), "discardRejectedChange"), &QPushButton::clicked,
                this, [this, id] { askToDiscard(id); });
        layout->addLayout(buttons);
        m_rows->addWidget(card);
    }
}

void RejectedChangesDialog::askToDiscard(const QString& id) {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Odrzucić zmianę?"),
                                m_vm.discardQuestion(id), QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("discardRejectedChangeQuestion"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* yes = box->addButton(QStringLiteral("Odrzuć"), QMessageBox::AcceptRole);
    QPushButton* no = box->addButton(QStringLiteral("Anuluj"), QMessageBox::RejectRole);
    box->setDefaultButton(no);
    connect(box, &QMessageBox::buttonClicked, this, [this, yes, id](QAbstractButton* clicked) {
        if (clicked == yes) m_vm.discard(id);
    });
    box->open();
}

}  // namespace korvina::shell
