#pragma once

#include "app/customers/customer_editor.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace korvina::ui {
class TransientMessage;
}

namespace korvina::customers {

// The customer form ("Nowy klient" / "Edytuj klienta"): draws the editor's fields and status
// and forwards the lookup and the save. Accepted once the customer is stored.
class CustomerEditorDialog : public QDialog {
    Q_OBJECT
public:
    CustomerEditorDialog(core::AppState& state, std::optional<core::Customer> customer,
                         core::CompanyLookup lookup, QWidget* parent = nullptr);

    [[nodiscard]] CustomerEditor& editor() const { return *m_editor; }

    // Hands the typed fields to the editor and starts its "Pobierz dane firmy" or "Zapisz";
    // what their buttons start.
    QCoro::Task<void> lookUp();
    QCoro::Task<void> save();

    void done(int result) override;

private:
    void pushFields();
    void pushLookupFields();
    void pullFields();
    void showStatus();

    CustomerEditor* m_editor;
    QLineEdit* m_name;
    QLineEdit* m_nip;
    QPushButton* m_lookupButton;
    QLabel* m_status;
    QPlainTextEdit* m_address;
    QLineEdit* m_phone;
    QLineEdit* m_email;
    QPlainTextEdit* m_notes;
    QLineEdit* m_rate;
    QPushButton* m_saveButton;
    ui::TransientMessage* m_message;
};

// Opens the customer form over `parent` for a new customer (none) or for `customer`; returns
// once it closes, true when the customer was stored.
QCoro::Task<bool> showCustomerForm(QWidget* parent, core::AppState& state,
                                   std::optional<core::Customer> customer);

}  // namespace korvina::customers
