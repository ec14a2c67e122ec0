#pragma once

// The powder form and the two stock dialogs of one powder. They draw their model and forward
// the user's actions; the flows in stock_flows.h run them.

#include "app/stock/powder_form.h"
#include "app/stock/stock_movement_model.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korvina::ui {
class SnackBar;
}

namespace korvina::stock {

// "Nowa farba proszkowa" / "Edytuj farbę".
class PowderFormDialog : public QDialog {
    Q_OBJECT
public:
    PowderFormDialog(PowderForm form, const core::RecordList<core::PaintSupplier>& suppliers,
                     QWidget* parent = nullptr);

    // The form with the entries as typed.
    [[nodiscard]] PowderForm form() const;
    void setRalColour(const QString& text);
    void setBusy(bool busy);
    [[nodiscard]] bool busy() const { return m_busy; }
    void showMessage(const QString& text);

signals:
    void saveRequested();
    void paletteRequested();

private:
    PowderForm m_form;
    bool m_busy = false;
    QRadioButton* m_topcoat;
    QRadioButton* m_primer;
    QComboBox* m_supplier;
    QLineEdit* m_name;
    QLineEdit* m_ral;
    QComboBox* m_finish;
    QLineEdit* m_stock;
    QLineEdit* m_minimum;
    QLineEdit* m_price = nullptr;
    QPushButton* m_save;
    ui::SnackBar* m_snack;
};

// "Dostawa …" / "Korekta …": the amount and the note.
class StockMovementDialog : public QDialog {
    Q_OBJECT
public:
    StockMovementDialog(const core::Powder& powder, bool delivery, QWidget* parent = nullptr);

    [[nodiscard]] QString amountText() const;
    [[nodiscard]] QString noteText() const;
    void setBusy(bool busy);
    [[nodiscard]] bool busy() const { return m_busy; }
    void showMessage(const QString& text);

signals:
    void saveRequested();

private:
    bool m_busy = false;
    QLineEdit* m_amount;
    QLineEdit* m_note;
    QPushButton* m_save;
    ui::SnackBar* m_snack;
};

// "Historia …": the movements read when it was asked for.
class PowderHistoryDialog : public QDialog {
    Q_OBJECT
public:
    PowderHistoryDialog(const QString& title, const QList<MovementHistoryRow>& rows,
                        QWidget* parent = nullptr);
};

}  // namespace korvina::stock
