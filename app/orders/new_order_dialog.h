#pragma once

#include "app/orders/created_order_save.h"
#include "app/orders/new_order_form.h"

#include <QDialog>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace korvina {
class PlatformRegistry;
}

namespace korvina::ui {
class BilledServiceSection;
class PricedServiceSection;
class TransientMessage;
}  // namespace korvina::ui

namespace korvina::orders {

class PaintCheckBox;
class PowderPicker;

// "Przyjmij nowe zlecenie": draws NewOrderFormModel and forwards every change to it; "Przyjmij"
// validates, numbers and stores the order, then closes with it.
class NewOrderDialog : public QDialog {
    Q_OBJECT
public:
    NewOrderDialog(core::AppState& state, NewOrderStart start, QWidget* parent = nullptr);

    [[nodiscard]] const NewOrderFormModel& model() const { return m_model; }
    // The stored order once the save succeeded.
    [[nodiscard]] const std::optional<core::Order>& savedOrder() const { return m_saved; }
    // A reservation refused after the order was stored.
    [[nodiscard]] const std::optional<QString>& reservationWarning() const { return m_warning; }
    // The message line under the form (validation and save failures), shown for 4 seconds.
    [[nodiscard]] QString message() const;

    // "Przyjmij": marks the form submitted, checks it and starts the save.
    void submit();

    void reject() override;

private:
    void refresh();
    void showMessage(const QString& text);
    // The field a validation message asks to fill, none when it names no field.
    [[nodiscard]] QLineEdit* fieldToFill(const QString& message) const;
    void saveSucceeded(const CreatedOrder& created);
    void saveFailed(const QString& text);
    void pickDueDay();

    core::AppState& m_state;
    NewOrderFormModel m_model;
    CreatedOrderSave* m_save;
    std::optional<core::Order> m_saved;
    std::optional<QString> m_warning;

    QComboBox* m_customer;
    QScrollArea* m_scroll;
    QLineEdit* m_itemName;
    QLabel* m_itemNameMessage;
    QLineEdit* m_quantity;
    QLabel* m_quantityMessage;
    QLineEdit* m_area;
    QLabel* m_areaMessage;
    QLineEdit* m_price;
    ui::PricedServiceSection* m_painting;
    PowderPicker* m_topCoat;
    QWidget* m_colourRow;
    QLineEdit* m_colour;
    QLabel* m_topCoatLine;
    ui::BilledServiceSection* m_preparation;
    QLineEdit* m_preparationRate;
    QLineEdit* m_preparationHours;
    ui::BilledServiceSection* m_sandblasting;
    QLineEdit* m_sandblastingRate;
    QLineEdit* m_sandblastingHours;
    QCheckBox* m_primer;
    QWidget* m_primerPanel;
    QLineEdit* m_primerPrice;
    ui::PricedServiceSection* m_primerPricing;
    PowderPicker* m_primerPowder;
    QLabel* m_primerNote;
    QLabel* m_primerLine;
    PaintCheckBox* m_paintCheck;
    QCheckBox* m_vat;
    QLabel* m_vatSubtitle;
    QLabel* m_summary;
    QPushButton* m_dueLine;
    QPlainTextEdit* m_notes;
    QCheckBox* m_qrLabel;
    ui::TransientMessage* m_message;
    QPushButton* m_cancel;
    QPushButton* m_accept;
    QProgressBar* m_progress;
};

// `showNewOrderDialog`: opens the form over `screen` unless the state says otherwise (a draft
// without the right: nothing; no customers or a draft's customer not listed: the message) and,
// once an order was stored, shows "Zlecenie zostało zapisane." (with a reservation warning when
// one came) and, when the QR label was asked for and a company is selected, the label dialog.
// `showMessage` shows a text for 4 seconds on the calling screen. Completes once the form has
// closed, with the stored order or nothing.
QCoro::Task<std::optional<core::Order>> showNewOrderDialog(
    QWidget* screen, core::AppState& state, const PlatformRegistry& platform,
    std::optional<AiOrderDraft> draft, std::optional<QString> customerId,
    std::function<void(const QString&)> showMessage);

// The new-order form prefilled with a customer of the list (the customer register's "new
// order for this customer").
QCoro::Task<std::optional<core::Order>> showNewOrderDialogForCustomer(
    QWidget* screen, core::AppState& state, const PlatformRegistry& platform,
    const QString& customerId, std::function<void(const QString&)> showMessage);

}  // namespace korvina::orders
