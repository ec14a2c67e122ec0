#pragma once

#include "app/orders/created_order_save.h"
#include "app/orders/own_production_form.h"

#include <QDialog>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace korvina::ui {
class TransientMessage;
}

namespace korvina::orders {

// "Nowa produkcja własna": product, pieces, area, the top coat, the due date and notes;
// "Dodaj produkcję" stores the internal order and closes.
class OwnProductionDialog : public QDialog {
    Q_OBJECT
public:
    OwnProductionDialog(core::AppState& state, QWidget* parent = nullptr);

    [[nodiscard]] const OwnProductionForm& form() const { return m_form; }
    [[nodiscard]] const std::optional<core::Order>& savedOrder() const { return m_saved; }
    // A reservation refused after the order was stored.
    [[nodiscard]] const std::optional<QString>& reservationWarning() const { return m_warning; }
    [[nodiscard]] QString message() const;
    // "Dodaj produkcję".
    void submit();
    void reject() override;

private:
    void saveSucceeded(const CreatedOrder& created);
    void saveFailed(const QString& failure);
    void showMessage(const QString& text);
    void setSaving(bool saving);
    void pickDueDay();

    core::AppState& m_state;
    OwnProductionForm m_form;
    CreatedOrderSave* m_save;
    std::optional<core::Order> m_saved;
    std::optional<QString> m_warning;
    QLineEdit* m_product;
    QLineEdit* m_quantity;
    QLineEdit* m_area;
    QComboBox* m_powder;
    QPushButton* m_due;
    QPlainTextEdit* m_notes;
    ui::TransientMessage* m_message;
    QPushButton* m_cancel;
    QPushButton* m_add;
};

// The own-production entry: opens the dialog only for a member with both rights; after a
// stored order "Produkcja własna została zapisana." (with a reservation warning when one came)
// goes to `showMessage` while the screen is still shown. Completes once the dialog has closed,
// with the stored order or nothing.
QCoro::Task<std::optional<core::Order>> openOwnProductionEntry(
    QWidget* screen, core::AppState& state, std::function<void(const QString&)> showMessage);

}  // namespace korvina::orders
