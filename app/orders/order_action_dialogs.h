#pragma once

#include "app/core/records/order.h"
#include "app/orders/order_payments.h"

#include <QDate>
#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvina::orders {

// A decimal field: digits with one "." or "," and no sign.
[[nodiscard]] QLineEdit* decimalAmountField(const QString& objectName, const QString& text,
                                            QWidget* parent);

// A dialog that only collects input: "Zapisz" emits `saveRequested`, and the flow closes the
// dialog (accept) once the save succeeded; a failed save leaves it open.

// "Płatność <number>": the paid amount and the payment due date.
class OrderPaymentDialog : public QDialog {
    Q_OBJECT
public:
    // `now` places the due-date picker when no due day is set.
    OrderPaymentDialog(const core::Order& order, const QDateTime& now, QWidget* parent = nullptr);

    [[nodiscard]] QString paidText() const;
    [[nodiscard]] const std::optional<QDate>& dueDay() const { return m_due; }
    void setDueDay(std::optional<QDate> day);

signals:
    void saveRequested();

private:
    QLineEdit* m_paid;
    QPushButton* m_dueButton;
    std::optional<QDate> m_due;
};

// "Rozliczenie <number>": revenue, fuel with its unit and the four costs.
class OrderSettlementDialog : public QDialog {
    Q_OBJECT
public:
    OrderSettlementDialog(const core::Order& order, bool busy, QWidget* parent = nullptr);

    [[nodiscard]] SettlementForm form() const;
    void setBusy(bool busy);

signals:
    void saveRequested();

private:
    QString m_previousUnit;
    QLineEdit* m_revenue;
    QLineEdit* m_fuel;
    QComboBox* m_unit;
    QLineEdit* m_powder;
    QLineEdit* m_energy;
    QLineEdit* m_labor;
    QLineEdit* m_other;
    QPushButton* m_save;
};

// "Poprawka <number>": kind, description, extra powder and extra cost.
class OrderCorrectionDialog : public QDialog {
    Q_OBJECT
public:
    OrderCorrectionDialog(const core::Order& order, const QString& kind, QWidget* parent = nullptr);

    [[nodiscard]] QString kind() const;
    [[nodiscard]] QString description() const;
    [[nodiscard]] QString extraPowderText() const;
    [[nodiscard]] QString extraCostText() const;

signals:
    void saveRequested();

private:
    QComboBox* m_kind;
    QLineEdit* m_description;
    QLineEdit* m_powder;
    QLineEdit* m_cost;
};

// "Usunąć zlecenie?": accepted for "Usuń", rejected for "Anuluj".
[[nodiscard]] QDialog* createOrderDeletionDialog(const core::Order& order, QWidget* parent);

}  // namespace korvina::orders
