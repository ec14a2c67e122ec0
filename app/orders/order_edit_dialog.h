#pragma once

#include "app/core/records/order.h"
#include "app/orders/order_pricing_edit.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace korvina::ui {
class BilledServiceSection;
class PricedServiceSection;
}  // namespace korvina::ui

namespace korvina {
class PlatformRegistry;
}

namespace korvina::core {
class AppState;
}

namespace korvina::orders {

class PaintCheckBox;
class PowderPicker;

// "Edytuj <number>": client, due date, painting price, powders, services, primer, VAT and
// notes, on working values; the order changes only when "Zapisz zmiany" succeeds.
class OrderEditDialog : public QDialog {
    Q_OBJECT
public:
    OrderEditDialog(core::AppState& state, core::Order order, QWidget* parent = nullptr);

    [[nodiscard]] const OrderPricingForm& form() const { return m_form; }

signals:
    void saveRequested();
    // "Edytuj elementy zlecenia".
    void elementsRequested();

private:
    void readFields();
    void refresh();

    core::AppState& m_state;
    core::Order m_order;
    OrderPricingForm m_form;

    QComboBox* m_client;
    QPushButton* m_due;
    QLineEdit* m_paintPrice;
    ui::PricedServiceSection* m_painting;
    PowderPicker* m_topCoat;
    QLabel* m_topCoatLater;
    QLabel* m_topCoatUse;
    QLineEdit* m_surfaceRate;
    QLineEdit* m_surfaceHours;
    ui::BilledServiceSection* m_surface;
    QLineEdit* m_sandRate;
    QLineEdit* m_sandHours;
    ui::BilledServiceSection* m_sand;
    QCheckBox* m_primer;
    QWidget* m_primerBox;
    QLineEdit* m_primerPrice;
    ui::PricedServiceSection* m_primerPricing;
    PowderPicker* m_primerPowder;
    QLabel* m_primerLater;
    QLabel* m_primerUse;
    PaintCheckBox* m_check;
    QCheckBox* m_vat;
    QLabel* m_vatHint;
    QPlainTextEdit* m_notes;
};

// The "Edytuj" action: the dialog and its guarded save.
void showOrderPricingEditor(core::AppState& state, const PlatformRegistry& platform,
                            QWidget* anchor, const core::Order& order);

}  // namespace korvina::orders
