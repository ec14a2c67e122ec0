#pragma once

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvina::invoices {

class PaymentDialogModel;

// Draws a PaymentDialogModel and writes the user's edits into it; saving is the caller's.
class PaymentDialog : public QDialog {
    Q_OBJECT
public:
    PaymentDialog(PaymentDialogModel& model, QWidget* parent);

    // Shows the model's current state.
    void refresh();

    // No closing while a save runs.
    void reject() override;

signals:
    void saveRequested();

private:
    PaymentDialogModel& m_model;
    QLineEdit* m_amount;
    QLineEdit* m_note;
    QDateEdit* m_date;
    QLabel* m_error;
    QPushButton* m_cancel;
    QPushButton* m_save;
};

}  // namespace korvina::invoices
