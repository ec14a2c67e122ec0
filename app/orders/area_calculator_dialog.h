#pragma once

#include "app/orders/area_calculator_form.h"

#include <QDialog>

#include <array>
#include <optional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvina::orders {

// "Kalkulator powierzchni malowania": the shape picker, the shape's dimension fields, switches,
// pieces and allowance, and the live result; "Użyj wyniku" accepts while the result is above 0.
class AreaCalculatorDialog : public QDialog {
    Q_OBJECT
public:
    explicit AreaCalculatorDialog(QWidget* parent = nullptr);
    [[nodiscard]] const AreaCalculatorForm& form() const { return m_form; }

private:
    void refresh();

    AreaCalculatorForm m_form;
    QComboBox* m_shape;
    QLabel* m_explanation;
    std::array<QWidget*, kAreaDimensionCount> m_dimensionRows{};
    std::array<QLabel*, kAreaDimensionCount> m_dimensionLabels{};
    QWidget* m_profileCounts;
    QCheckBox* m_inner;
    QWidget* m_innerRow;
    QCheckBox* m_ends;
    QLabel* m_result;
    QPushButton* m_use;
};

// `openAreaCalculator`: the area in m² when "Użyj wyniku" was pressed, else nothing.
[[nodiscard]] QCoro::Task<std::optional<double>> openAreaCalculator(QWidget* parent);

}  // namespace korvina::orders
