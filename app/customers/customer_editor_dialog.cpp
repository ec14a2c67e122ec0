#include "app/customers/customer_editor_dialog.h"

#include "app/customers/customer_dialogs.h"
#include "app/ui/modal_dialog.h"

#include "app/core/app_state.h"
#include "app/platform/safe_launch.h"
#include "app/ui/theme.h"
#include "app/ui/transient_message.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::customers {

namespace {

const QString kLookupText = QStringLiteral("Pobierz dane firmy");

QPlainTextEdit* twoLineField(QWidget* parent) {
    auto* field = new QPlainTextEdit(parent);
    field->setTabChangesFocus(true);
    const int line = field->fontMetrics().lineSpacing();
    field->setFixedHeight(2 * line + 16);
    return field;
}

}  // namespace

CustomerEditorDialog::CustomerEditorDialog(core::AppState& state,
                                           std::optional<core::Customer> customer,
                                           core::CompanyLookup lookup, QWidget* parent)
    : QDialog(parent),
      m_editor(new CustomerEditor(state, std::move(customer), std::move(lookup), this)) {
    setObjectName(QStringLiteral("customerForm"));
    setWindowTitle(m_editor->title());
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(m_editor->title(), this);
    ui::setStyleRole(heading, "heading");
    layout->addWidget(heading);

    auto* form = new QFormLayout;
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("customerName"));
    form->addRow(QStringLiteral("Nazwa firmy lub imię i nazwisko *"), m_name);

    m_nip = new QLineEdit(this);
    m_nip->setObjectName(QStringLiteral("customerNip"));
    // Not a plain length limit: that would cut a pasted "774-000-14-54" before its separators go.
    m_nip->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(m_nip, &QLineEdit::textEdited, this, [this](const QString& typed) {
        const QString kept = nipFieldText(typed);
        if (kept == typed) return;
        const int cursor =
            static_cast<int>(nipFieldText(typed.left(m_nip->cursorPosition())).size());
        m_nip->setText(kept);
        m_nip->setCursorPosition(cursor);
    });
    m_lookupButton = new QPushButton(kLookupText, this);
    m_lookupButton->setObjectName(QStringLiteral("companyLookupButton"));
    ui::setStyleRole(m_lookupButton, "text");
    auto* nipRow = new QHBoxLayout;
    nipRow->addWidget(m_nip, 1);
    nipRow->addWidget(m_lookupButton);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lookupStatus"));
    m_status->setWordWrap(true);
    auto* nipBox = new QVBoxLayout;
    nipBox->addLayout(nipRow);
    nipBox->addWidget(m_status);
    form->addRow(QStringLiteral("NIP"), nipBox);

    m_address = twoLineField(this);
    m_address->setObjectName(QStringLiteral("customerAddress"));
    form->addRow(QStringLiteral("Adres"), m_address);
    m_phone = new QLineEdit(this);
    m_phone->setObjectName(QStringLiteral("customerPhone"));
    form->addRow(QStringLiteral("Telefon"), m_phone);
    m_email = new QLineEdit(this);
    m_email->setObjectName(QStringLiteral("customerEmail"));
    form->addRow(QStringLiteral("E-mail"), m_email);
    m_notes = twoLineField(this);
    m_notes->setObjectName(QStringLiteral("customerNotes"));
    form->addRow(QStringLiteral("Notatki"), m_notes);
    m_rate = new QLineEdit(this);
    m_rate->setObjectName(QStringLiteral("customerRate"));
    m_rate->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(m_rate, 1);
    rateRow->addWidget(new QLabel(QStringLiteral("zł"), this));
    form->addRow(QStringLiteral("Domyślna cena za m²"), rateRow);
    layout->addLayout(form);

    m_message = new ui::TransientMessage(this);
    layout->addWidget(m_message);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    ui::setStyleRole(cancel, "text");
    m_saveButton = new QPushButton(QStringLiteral("Zapisz"), this);
    m_saveButton->setObjectName(QStringLiteral("saveCustomer"));
    ui::setStyleRole(m_saveButton, "primary");
    m_saveButton->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(m_saveButton);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_lookupButton, &QPushButton::clicked, this,
            [this] { launchDetached(lookUp(), QStringLiteral("Company lookup: ")); });
    connect(m_saveButton, &QPushButton::clicked, this,
            [this] { launchDetached(save(), QStringLiteral("Customer save: ")); });
    connect(m_editor, &CustomerEditor::changed, this, &CustomerEditorDialog::showStatus);
    connect(m_editor, &CustomerEditor::fieldsReplaced, this,
            &CustomerEditorDialog::pushLookupFields);
    connect(m_editor, &CustomerEditor::saved, this, &QDialog::accept);
    connect(m_editor, &CustomerEditor::saveRefused, this,
            [this](const QString& message) { m_message->showMessage(message); });

    pushFields();
    showStatus();
    m_name->setFocus();
    resize(520, sizeHint().height());
}

void CustomerEditorDialog::pushFields() {
    const CustomerFormFields& f = m_editor->fields();
    m_name->setText(f.name);
    m_nip->setText(f.nip);
    m_address->setPlainText(f.address);
    m_phone->setText(f.phone);
    m_email->setText(f.email);
    m_notes->setPlainText(f.notes);
    m_rate->setText(f.defaultRate);
}

// Only what the lookup fetched: the other fields keep what was typed while it ran.
void CustomerEditorDialog::pushLookupFields() {
    const CustomerFormFields& f = m_editor->fields();
    m_name->setText(f.name);
    m_nip->setText(f.nip);
    m_address->setPlainText(f.address);
}

void CustomerEditorDialog::pullFields() {
    m_editor->setFields({m_name->text(), m_nip->text(), m_address->toPlainText(), m_phone->text(),
                         m_email->text(), m_notes->toPlainText(), m_rate->text()});
}

void CustomerEditorDialog::showStatus() {
    const QString& status = m_editor->statusLine();
    m_status->setText(status);
    m_status->setVisible(!status.isEmpty());
    m_status->setStyleSheet(m_editor->statusIsSuccess() ? QStringLiteral("color: #0B7056;")
                                                        : QStringLiteral("color: #B32045;"));
    const bool running = m_editor->lookupRunning();
    m_lookupButton->setEnabled(!running);
    m_lookupButton->setText(running ? QStringLiteral("⟳ ") + kLookupText : kLookupText);
}

QCoro::Task<void> CustomerEditorDialog::lookUp() {
    pullFields();
    return m_editor->fillCustomerFromNip();
}

QCoro::Task<void> CustomerEditorDialog::save() {
    pullFields();
    return m_editor->save();
}

void CustomerEditorDialog::done(int result) {
    m_editor->close();
    QDialog::done(result);
}

QCoro::Task<bool> showCustomerForm(QWidget* parent, core::AppState& state,
                                   std::optional<core::Customer> customer) {
    QCoro::Task<std::optional<bool>> shown =
        ui::showModal(new CustomerEditorDialog(state, std::move(customer),
                                               core::lookupCompanyByNipTearOff(state), parent),
                      [](CustomerEditorDialog&) { return true; });
    const std::optional<bool> stored = co_await std::move(shown);
    co_return stored.value_or(false);
}

}  // namespace korvina::customers
