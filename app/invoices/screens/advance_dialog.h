#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvina::invoices {

class AdvanceDialogModel;

// Draws an AdvanceDialogModel and writes the user's edits into it; issuing is the caller's.
class AdvanceDialog : public QDialog {
    Q_OBJECT
public:
    AdvanceDialog(AdvanceDialogModel& model, QWidget* parent);

    void refresh();
    void reject() override;

signals:
    void issueRequested();

private:
    AdvanceDialogModel& m_model;
    QPushButton* m_amountMode;
    QPushButton* m_percentMode;
    QLabel* m_amountLabel;
    QLineEdit* m_amount;
    QCheckBox* m_confirm;
    QLabel* m_error;
    QPushButton* m_cancel;
    QPushButton* m_issue;
};

}  // namespace korvina::invoices
