#pragma once

#include "app/core/records/powder.h"
#include "app/orders/paint_check.h"

#include <QFrame>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace korvina::orders {

// The paint check's warning box: hidden without entries; otherwise "Niski stan farby", one
// line per entry and, when asked, the closing hint.
class PaintCheckBox : public QFrame {
    Q_OBJECT
public:
    explicit PaintCheckBox(QWidget* parent = nullptr);
    void setShortages(const QList<PaintShortage>& shortages, bool showHint);
    // The lines shown, for the form's readers and tests.
    [[nodiscard]] QStringList lines() const;

private:
    QVBoxLayout* m_lines;
    QLabel* m_hint;
};

// The powder picker: a label above a drop-down of "Przypiszę farbę później" and one entry per
// powder; reports the chosen id, or none.
class PowderPicker : public QWidget {
    Q_OBJECT
public:
    PowderPicker(const QString& label, std::function<void(const std::optional<QString>&)> chosen,
                 QWidget* parent = nullptr);
    // Lists the powders and shows the current one (none: assign later).
    void setPowders(const core::RecordList<core::Powder>& powders,
                    const std::optional<QString>& currentId);
    [[nodiscard]] QComboBox* comboBox() const { return m_combo; }

private:
    QComboBox* m_combo;
    std::function<void(const std::optional<QString>&)> m_chosen;
};

}  // namespace korvina::orders
