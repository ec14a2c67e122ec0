#pragma once

class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace korvina::invoices {

// The foot both settlement dialogs share: the error line, then "Anuluj" and the main button.
struct DialogActions {
    QLabel* error;
    QPushButton* cancel;
    QPushButton* main;
};

// Adds the foot to `column` and keeps Enter in the fields from pressing its buttons.
DialogActions addDialogActions(QDialog* dialog, QVBoxLayout* column);

}  // namespace korvina::invoices
