#include "app/invoices/screens/payment_dialog.h"

#include "app/invoices/invoice_payments.h"
#include "app/ui/dialog_frame.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/theme.h"

#include <QDateEdit>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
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
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("error"));
    m_error->setWordWrap(true);
    ui::setStyleRole(m_error, "error");
    column->addWidget(m_error);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    ui::setStyleRole(m_cancel, "text");
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("save"));
    ui::setStyleRole(m_save, "primary");
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    ui::keepEnterFromButtons(*this);

    connect(m_amount, &QLineEdit::textEdited, this, [this](const QString& t) { m_model.amountText = t; });
    connect(m_note, &QLineEdit::textEdited, this, [this](const QString& t) { m_model.noteText = t; });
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
