#pragma once

#include "app/base/json.h"
#include "app/core/app_data.h"

#include <QDialog>
#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvina::invoices {

struct InvoiceRegistry;
struct InvoiceSettingsForm;

// "Ustawienia faktur": draws an InvoiceSettingsForm and writes the user's edits into it; the
// save itself is the caller's (saveInvoiceSettingsForm), started by saveRequested.
class InvoiceSettingsDialog : public QDialog {
    Q_OBJECT
public:
    InvoiceSettingsDialog(InvoiceSettingsForm& form, QWidget* parent);

    // Shows the form's current state: field messages, the error, the saving flag.
    void refresh();

    // No closing while a save runs.
    void reject() override;

signals:
    void saveRequested();

private:
    InvoiceSettingsForm& m_form;
    QHash<QString, QLineEdit*> m_fields;
    QHash<QString, QLabel*> m_fieldErrors;
    QComboBox* m_numbering;
    QLabel* m_example;
    QComboBox* m_vat;
    QComboBox* m_method;
    QLabel* m_error;
    QPushButton* m_cancel;
    QPushButton* m_save;
};

// Opens the form over `parent` from the screen's copy of the settings and completes when it
// closes, saved or cancelled; "Zapisz ustawienia" runs saveInvoiceSettingsForm and closes the
// form only on success. The caller reloads the register afterwards.
[[nodiscard]] QCoro::Task<void> showInvoiceSettingsForm(QWidget* parent, InvoiceRegistry& registry,
                                                        json::object settings,
                                                        core::CompanySettings company);

}  // namespace korvina::invoices
