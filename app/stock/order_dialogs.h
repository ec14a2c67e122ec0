#pragma once

// The paint order dialogs: several powders from one supplier, a colour not in stock, and one
// powder. They draw the order's working state and forward the user's choices.

#include "app/stock/paint_order_forms.h"

#include <QDialog>
#include <QMap>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace korvina::stock {

// "Zamówienie e-mail • …" / "Zamówienie SMS • …".
class PaintOrderDialog : public QDialog {
    Q_OBJECT
public:
    PaintOrderDialog(PaintOrderDraft draft, core::RecordList<core::Powder> powders,
                     const core::PaintSupplier& supplier, bool byEmail, QWidget* parent = nullptr);

    [[nodiscard]] PaintOrderDraft draft() const;
    void addExtraColour(const ExtraColour& colour);

signals:
    void customColourRequested();

private:
    void redrawChips();
    void redrawPowders();
    void pullQuantities();

    PaintOrderDraft m_draft;
    core::RecordList<core::Powder> m_powders;
    QWidget* m_chips;
    QVBoxLayout* m_list;
    QMap<QString, QLineEdit*> m_quantities;
    QPlainTextEdit* m_notes;
    QPushButton* m_send;
};

// "Dowolny kolor RAL".
class CustomRalColourDialog : public QDialog {
    Q_OBJECT
public:
    explicit CustomRalColourDialog(QWidget* parent = nullptr);

    [[nodiscard]] const std::optional<ExtraColour>& result() const { return m_result; }

private:
    void pull();
    void redraw();

    CustomColourForm m_form;
    std::optional<ExtraColour> m_result;
    QLineEdit* m_ral;
    QLabel* m_error;
    QListWidget* m_suggestions;
    QComboBox* m_finish;
    QLineEdit* m_quantity;
};

// "Zamów <RAL>".
class SinglePowderOrderDialog : public QDialog {
    Q_OBJECT
public:
    SinglePowderOrderDialog(const core::Powder& powder,
                            const core::RecordList<core::PaintSupplier>& suppliers,
                            QWidget* parent = nullptr);

    [[nodiscard]] QString supplierId() const;
    [[nodiscard]] QString quantityText() const;
    [[nodiscard]] QString notes() const;

private:
    QComboBox* m_supplier;
    QLineEdit* m_quantity;
    QPlainTextEdit* m_notes;
};

}  // namespace korvina::stock
