#pragma once

#include "app/core/records/billing_mode.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korvina::ui {

// A service priced per m² or per piece: the two-segment mode choice, the price field with its
// label and unit, and a hint under it. The owner keeps the values: the section reports every
// change through the callbacks and shows what it is given.
class PricedServiceSection : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString perAreaChoice;  // "Malowanie za m²"
        QString perItemChoice;  // "Malowanie za sztukę"
    };
    // Object names of the parts; an empty one leaves its part unnamed.
    struct Names {
        QString perArea;
        QString perItem;
        QString hint;
    };
    struct Callbacks {
        std::function<void(core::BillingMode mode)> modeChosen;
        std::function<void(const QString& text)> priceEdited;
    };

    // `price` is the owner's field; the section lays it out.
    PricedServiceSection(const Texts& texts, const Names& names, QLineEdit* price,
                         Callbacks callbacks, QWidget* parent = nullptr);

    // Shows the mode, the price (replaced only when it differs, so the cursor stays where the
    // user types) and the texts.
    void setState(bool perItem, const QString& price, const QString& label, const QString& unit,
                  const QString& hint);

private:
    Callbacks m_callbacks;
    QPushButton* m_perArea;
    QPushButton* m_perItem;
    QLabel* m_label;
    QLineEdit* m_price;
    QLabel* m_unit;
    QLabel* m_hint;
};

}  // namespace korvina::ui
