#include "app/invoices/screens/advance_dialog.h"

#include "app/invoices/advance_dialog_model.h"
#include "app/invoices/screens/dialog_actions.h"
#include "app/ui/dialog_frame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::invoices {

AdvanceDialog::AdvanceDialog(AdvanceDialogModel& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    QVBoxLayout* column =
        ui::beginDialog(this, "advanceDialog", QStringLiteral("Wystaw fakturę zaliczkową"));
    column->addWidget(new QLabel(model.heading(), this));
    column->addWidget(new QLabel(model.summary(), this));

    auto* modes = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    m_amountMode = new QPushButton(QStringLiteral("Kwota"), this);
    m_percentMode = new QPushButton(QStringLiteral("% transakcji"), this);
    for (QPushButton* b : {m_amountMode, m_percentMode}) {
        b->setCheckable(true);
        group->addButton(b);
        modes->addWidget(b);
    }
    column->addLayout(modes);

    m_amountLabel = new QLabel(this);
    column->addWidget(m_amountLabel);
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QStringLiteral("amount"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(m_amount);

    auto* info = new QLabel(
        QStringLiteral("Dokumentuje zapisaną, rzeczywiście otrzymaną wpłatę. Daty pobierzemy z "
                       "historii proformy. VAT rozdzielimy według pozycji transakcji. Wystawienie "
                       "nie wysyła do KSeF."),
        this);
    info->setWordWrap(true);
    column->addWidget(info);
    m_confirm = new QCheckBox(QStringLiteral("Sprawdziłem wpłaty, kwotę i dane proformy."), this);
    column->addWidget(m_confirm);
    const DialogActions actions = addDialogActions(this, column);
    m_error = actions.error;
    m_cancel = actions.cancel;
    m_issue = actions.main;

    connect(m_amountMode, &QPushButton::clicked, this, [this] {
        m_model.setPercentMode(false);
        refresh();
    });
    connect(m_percentMode, &QPushButton::clicked, this, [this] {
        m_model.setPercentMode(true);
        refresh();
    });
    connect(m_amount, &QLineEdit::textEdited, this, [this](const QString& t) {
        m_model.editAmount(t);
        refresh();
    });
    connect(m_confirm, &QCheckBox::clicked, this, [this](bool on) {
        m_model.confirmed = on;
        refresh();
    });
    connect(m_cancel, &QPushButton::clicked, this, &AdvanceDialog::reject);
    connect(m_issue, &QPushButton::clicked, this, &AdvanceDialog::issueRequested);
    refresh();
}

void AdvanceDialog::refresh() {
    const bool busy = m_model.busy;
    m_amountMode->setChecked(!m_model.percentMode());
    m_percentMode->setChecked(m_model.percentMode());
    m_amountMode->setEnabled(!busy);
    m_percentMode->setEnabled(!busy);
    m_amountLabel->setText(m_model.amountLabel());
    if (m_amount->text() != m_model.amountText()) m_amount->setText(m_model.amountText());
    m_amount->setEnabled(!busy);
    m_confirm->setChecked(m_model.confirmed);
    m_confirm->setEnabled(!busy);
    m_error->setText(m_model.error);
    m_error->setVisible(!m_model.error.isEmpty());
    m_cancel->setEnabled(!busy);
    m_issue->setText(m_model.issueLabel());
    m_issue->setEnabled(m_model.canIssue());
}

void AdvanceDialog::reject() {
    if (!m_model.busy) QDialog::reject();
}

}  // namespace korvina::invoices
