#pragma once

// The dialogs of the paint-invoice import: the text correction when nothing was recognised,
// and the review of the recognised rows before anything reaches the stock.

#include "app/stock/paint_invoice.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace korvina::stock {

// "Nie rozpoznano pozycji farby": the text to recognise again.
class InvoiceTextCorrectionDialog : public QDialog {
    Q_OBJECT
public:
    InvoiceTextCorrectionDialog(const QString& text, QWidget* parent = nullptr);
    [[nodiscard]] QString text() const;

private:
    QPlainTextEdit* m_text;
};

// "Sprawdź dostawę farby". "Dodaj do magazynu" accepts once every row reads; else the
// refused rows' reasons show and the dialog stays.
class PaintInvoiceReviewDialog : public QDialog {
    Q_OBJECT
public:
    PaintInvoiceReviewDialog(PaintInvoiceReview review, core::RecordList<core::Powder> powders,
                             QWidget* parent = nullptr);

    [[nodiscard]] PaintInvoiceReview review() const;

private:
    struct RowFields {
        QLineEdit* name;
        QLineEdit* ral;
        QLineEdit* finish;
        QLineEdit* quantity;
        QLineEdit* price;  // null while prices are hidden
        QComboBox* kind;
        QLabel* match;
    };
    void redrawMatch(int index);
    void confirm();

    PaintInvoiceReview m_review;
    core::RecordList<core::Powder> m_powders;
    QLineEdit* m_supplier;
    QLineEdit* m_number;
    QLabel* m_errors;
    QList<RowFields> m_rows;
};

}  // namespace korvina::stock
