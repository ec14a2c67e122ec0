/*
 * Shows the invoice settings as a modal form and has them saved. showInvoiceSettingsForm creates a
 * shared form state and a dialog over it; the dialog fills its controls from that state once and
 * then writes the user's edits straight back into it. The save button only emits saveRequested:
 * the handler runs the save on the form, then closes the dialog on success or redraws it so that
 * the messages appear. While the form's saving flag is set, the controls are disabled and the
 * dialog refuses to be dismissed.
 */
#include "app/invoices/screens/invoice_settings_dialog.h"

#include "app/invoices/invoice_settings.h"
#include "app/invoices/screens/dialog_actions.h"
#include "app/ui/dialog_frame.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/theme.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::invoices {

namespace {

QLabel* wrappedText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// Each item shows its label and carries the stored value as data, so `current` is looked up by
// value. For a value outside the list findData gives -1 and the first item is selected: an unknown
// numbering mode shows as "Roczna".
QComboBox* choice(const QList<std::pair<QString, QString>>& items, const QString& current,
                  QWidget* parent) {
    auto* box = new QComboBox(parent);
    for (const auto& [label, value] : items) box->addItem(label, value);
    const int index = box->findData(current);
    box->setCurrentIndex(index < 0 ? 0 : index);
    return box;
}

// For lists whose visible text is also the value that gets stored.
QList<std::pair<QString, QString>> sameTexts(const QStringList& values) {
    QList<std::pair<QString, QString>> items;
    for (const QString& v : values) items.append({v, v});
    return items;
}

}  // namespace

// Keeps a reference to `form`, not a copy, so the form must live at least as long as the dialog.
InvoiceSettingsDialog::InvoiceSettingsDialog(InvoiceSettingsForm& form, QWidget* parent)
    : QDialog(parent), m_form(form) {
    QVBoxLayout* outer =
        ui::beginDialog(this, "invoiceSettingsDialog", QStringLiteral("Ustawienia faktur"));
    QVBoxLayout* column = ui::addScrollingColumn(outer, kInvoiceSettingsFormWidth, 8);
    column->addWidget(wrappedText(
        QStringLiteral("Uzupełnij raz. Dane pojawią się na kolejnych dokumentach. Wystawione "
                       "faktury zachowają dotychczasowe dane."),
        this));

    column->addWidget(new QLabel(QStringLiteral("Numeracja dokumentów"), this));
    m_numbering = choice({{QStringLiteral("Roczna"), QStringLiteral("annual")},
                          {QStringLiteral("Miesięczna"), QStringLiteral("monthly")}},
                         form.numberingMode, this);
    m_numbering->setObjectName(QStringLiteral("numberingMode"));
    column->addWidget(m_numbering);
    m_example = new QLabel(this);
    m_example->setObjectName(QStringLiteral("numberingExample"));
    column->addWidget(m_example);
    column->addWidget(wrappedText(
        QStringLiteral("Osobne serie FV, PF i KOR. Numer nadajemy dopiero przy wystawieniu. "
                       "Numer początkowy to minimum dla każdej nowej serii; istniejące numery "
                       "mają pierwszeństwo. Zmiana ustawień nie zmienia wystawionych "
                       "dokumentów."),
        this));

    for (const InvoiceSettingsField& field : invoiceSettingsFields()) {
        column->addWidget(wrappedText(field.label, this));
        auto* edit = new QLineEdit(form.texts.value(field.key), this);
        edit->setObjectName(field.key);
        // The hint only suggests a digit keyboard to input methods. It does not stop other
        // characters from being typed or pasted, so the text in the form may still be no number.
        if (field.key == QLatin1String("days") || field.key.startsWith(QLatin1String("number")))
            edit->setInputMethodHints(Qt::ImhDigitsOnly);
        column->addWidget(edit);
        auto* message = new QLabel(this);
        // The object names follow the field key: the field "days" has the edit "days" and the
        // message label "daysError".
        message->setObjectName(field.key + QStringLiteral("Error"));
        message->setWordWrap(true);
        ui::setStyleRole(message, "error");
        column->addWidget(message);
        m_fields.insert(field.key, edit);
        m_fieldErrors.insert(field.key, message);
        // textEdited reports the user's typing only, not setText. The key is copied into the
        // handler because `field` ends with its loop step.
        connect(edit, &QLineEdit::textEdited, this,
                [this, key = field.key](const QString& text) { m_form.texts[key] = text; });
    }

    column->addWidget(new QLabel(QStringLiteral("Domyślna stawka VAT"), this));
    m_vat = choice(sameTexts(invoiceSettingsVatChoices()), form.vat, this);
    m_vat->setObjectName(QStringLiteral("vat"));
    column->addWidget(m_vat);
    column->addWidget(new QLabel(QStringLiteral("Domyślny sposób płatności"), this));
    m_method = choice(sameTexts(invoiceSettingsMethodChoices()), form.method, this);
    m_method->setObjectName(QStringLiteral("method"));
    column->addWidget(m_method);

    const DialogActions actions = addDialogActions(this, outer);
    m_error = actions.error;
    m_cancel = actions.cancel;
    m_save = actions.main;

    // A choice counts at once: the example follows the numbering without a save.
    connect(m_numbering, &QComboBox::currentIndexChanged, this, [this] {
        // The data is the stored value, not the label: choosing "Miesięczna" writes "monthly".
        m_form.numberingMode = m_numbering->currentData().toString();
        refresh();
    });
    connect(m_vat, &QComboBox::currentIndexChanged, this,
            [this] { m_form.vat = m_vat->currentData().toString(); });
    connect(m_method, &QComboBox::currentIndexChanged, this,
            [this] { m_form.method = m_method->currentData().toString(); });
    connect(m_cancel, &QPushButton::clicked, this, &InvoiceSettingsDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &InvoiceSettingsDialog::saveRequested);
    // Comes last because refresh uses the controls created above, including the two buttons and
    // the error label from addDialogActions.
    refresh();
}

// Leaves the typed texts and choices alone: they go from the controls to the form, so a redraw
// after a failed save keeps what the user entered.
void InvoiceSettingsDialog::refresh() {
    const bool saving = m_form.saving;
    m_example->setText(invoiceNumberingExample(m_form.numberingMode));
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
        it.value()->setEnabled(!saving);
        // Both hashes are filled in the same loop of the constructor, so each edit has its message
        // label. A field without an error gives an empty text here, which hides the label.
        QLabel* message = m_fieldErrors.value(it.key());
        const QString text = m_form.fieldErrors.value(it.key());
        message->setText(text);
        message->setVisible(!text.isEmpty());
    }
    m_numbering->setEnabled(!saving);
    m_vat->setEnabled(!saving);
    m_method->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
    m_save->setEnabled(!saving);
    m_save->setText(saving ? QStringLiteral("Zapisywanie…") : QStringLiteral("Zapisz ustawienia"));
    m_error->setText(m_form.error.value_or(QString()));
    m_error->setVisible(m_form.error.has_value());
}

// Escape and the window's close button also end up here, so they are ignored during a save just
// like the cancel button. accept is not held back, which lets a successful save close the dialog.
void InvoiceSettingsDialog::reject() {
    if (!m_form.saving) QDialog::reject();
}

// `registry` is held by reference in the save handler, so it must stay alive while the form is
// open and while a save runs; `settings` is copied.
QCoro::Task<void> showInvoiceSettingsForm(QWidget* parent, InvoiceRegistry& registry,
                                          json::object settings, core::CompanySettings company) {
    // The form outlives its dialog: a save still running reads and writes it.
    const std::shared_ptr<InvoiceSettingsForm> form = openInvoiceSettingsForm(settings, company);
    const QPointer<InvoiceSettingsDialog> dialog = new InvoiceSettingsDialog(*form, parent);
    QObject::connect(dialog, &InvoiceSettingsDialog::saveRequested, dialog,
                     [form, &registry, settings, dialog] {
                         // One save at a time: a further request during a running save is dropped.
                         if (form->saving) return;
                         ui::whenDone(saveInvoiceSettingsForm(form, registry, settings), dialog,
                                      [dialog](const std::optional<json::object>& saved) {
                                          if (saved)
                                              dialog->accept();
                                          else
                                              dialog->refresh();
                                      });
                         // Redraws right after the start, so the saving state is visible without
                         // waiting for the result.
                         dialog->refresh();
                     });
    QCoro::Task<int> shown = ui::showDialog(dialog);
    // The dialog's result is not used, since saving and cancelling go on in the same way.
    co_await std::move(shown);
    form->shown = false;
    // The pointer is already null if the parent took the dialog down with it, and deleting null
    // does nothing.
    delete dialog.data();
}

}  // namespace korvina::invoices
