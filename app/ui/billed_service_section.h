#pragma once

#include "app/core/records/billing_mode.h"

#include <QFrame>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace korvina::ui {

// What the billed-service section shows for a switch state and a billing mode (per m² or per
// hour).
struct BilledServiceLayout {
    bool showsModeChoice = false;
    bool showsRate = false;
    bool showsHours = false;
    QString rateLabel;
    QString rateUnit;
};
[[nodiscard]] BilledServiceLayout billedServiceLayout(bool on, core::BillingMode mode);

// A bordered switch row (icon, bold title, subtitle) that, while on, offers "Za m²" /
// "Za godzinę", the net rate and, per hour, the hours. The owner keeps the values: the section
// reports every change through the callbacks and shows what it is given.
class BilledServiceSection : public QFrame {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void(bool on)> switched;
        std::function<void(core::BillingMode mode)> modeChosen;
        // Either field edited.
        std::function<void()> edited;
    };

    // `rate` and `hours` are the owner's fields; the section lays them out.
    BilledServiceSection(const QString& title, const QString& subtitle, const QString& iconGlyph,
                         QLineEdit* rate, QLineEdit* hours, Callbacks callbacks,
                         QWidget* parent = nullptr);

    // Shows the given switch state and mode.
    void setState(bool on, core::BillingMode mode);
    // Without prices only the switch and, per hour, the hours are shown.
    void setPricesShown(bool shown);

private:
    Callbacks m_callbacks;
    bool m_pricesShown = true;
    bool m_on = false;
    core::BillingMode m_mode = core::BillingMode::perM2;
    QCheckBox* m_switch;
    QWidget* m_modes;
    QPushButton* m_perArea;
    QPushButton* m_perHour;
    QWidget* m_rateRow;
    QLabel* m_rateLabel;
    QLabel* m_rateUnit;
    QWidget* m_hoursRow;
};

}  // namespace korvina::ui
