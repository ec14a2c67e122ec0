#include "app/invoices/screens/payment_dialog.h"

#include "app/invoices/invoice_payments.h"
#include "app/invoices/screens/dialog_actions.h"
#include "app/ui/dialog_frame.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::invoices {

PaymentDialog::PaymentDialog(PaymentDialogModel& model, QWidget* parent)
    : QDialog(parent), m_model(model) {
    QVBoxLayout* column = ui::beginDialog(this, "paymentDialog", model.title());
    column->addWidget(new QLabel(model.limitText(), this));

    auto* form = new QFormLayout;
    m_amount = new QLineEdit(model.amountText, this);
    m_amount->setObjectName(QStringLiteral("amount"));
    m_amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    form->addRow(model.amountLabel(), m_amount);
    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("note"));
    form->addRow(QStringLiteral("Notatka (opcjonalnie)"), m_note);
    m_date = new QDateEdit(model.date(), this);
    m_date->setObjectName(QStringLiteral("date"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setDateRange(model.firstDay(), model.lastDay());
    form->addRow(QStringLiteral("Data"), m_date);
    column->addLayout(form);

    if (const QString notice = model.orderNotice(); !notice.isEmpty()) {
        auto* label = new QLabel(notice, this);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    const DialogActions actions = addDialogActions(this, column);
    m_error = actions.error;
    m_cancel = actions.cancel;
    m_save = actions.main;

    connect(m_amount, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_model.amountText = t; });
    connect(m_note, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_model.noteText = t; });
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate& d) { m_model.setDate(d); });
    connect(m_cancel, &QPushButton::clicked, this, &PaymentDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &PaymentDialog::saveRequested);
    refresh();
}

void PaymentDialog::refresh() {
    const bool busy = m_model.busy;
    m_amount->setEnabled(!busy);
    m_note->setEnabled(!busy);
    m_date->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
    m_save->setEnabled(!busy);
    m_save->setText(m_model.saveLabel());
    m_error->setText(m_model.error);
    m_error->setVisible(!m_model.error.isEmpty());
}

void PaymentDialog::reject() {
    if (!m_model.busy) QDialog::reject();
}

}  // namespace korvina::invoices
