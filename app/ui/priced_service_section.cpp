#include "app/ui/priced_service_section.h"

#include "app/ui/plain_label.h"
#include "app/ui/theme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::ui {

PricedServiceSection::PricedServiceSection(const Texts& texts, const Names& names, QLineEdit* price,
                                           Callbacks callbacks, QWidget* parent)
    : QWidget(parent), m_callbacks(std::move(callbacks)), m_price(price) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* modes = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    m_perArea = new QPushButton(texts.perAreaChoice, this);
    m_perItem = new QPushButton(texts.perItemChoice, this);
    m_perArea->setObjectName(names.perArea);
    m_perItem->setObjectName(names.perItem);
    for (auto* button : {m_perArea, m_perItem}) {
        button->setCheckable(true);
        setStyleRole(button, "segment");
        group->addButton(button);
        modes->addWidget(button);
    }
    layout->addLayout(modes);
    m_label = plainLabel(QString(), this);
    layout->addWidget(m_label);
    auto* line = new QHBoxLayout;
    price->setParent(this);
    price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_unit = plainLabel(QString(), this, "secondary");
    line->addWidget(price, 1);
    line->addWidget(m_unit);
    layout->addLayout(line);
    m_hint = plainLabel(QString(), this, "secondary");
    m_hint->setObjectName(names.hint);
    layout->addWidget(m_hint);

    connect(m_perArea, &QPushButton::clicked, this, [this] {
        if (m_callbacks.modeChosen) m_callbacks.modeChosen(core::BillingMode::perM2);
    });
    connect(m_perItem, &QPushButton::clicked, this, [this] {
        if (m_callbacks.modeChosen) m_callbacks.modeChosen(core::BillingMode::perItem);
    });
    connect(price, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_callbacks.priceEdited) m_callbacks.priceEdited(text);
    });
}

void PricedServiceSection::setState(bool perItem, const QString& price, const QString& label,
                                    const QString& unit, const QString& hint) {
    m_perItem->setChecked(perItem);
    m_perArea->setChecked(!perItem);
    m_label->setText(label);
    m_unit->setText(unit);
    m_hint->setText(hint);
    if (m_price->text() != price) {
        const QSignalBlocker block(m_price);
        m_price->setText(price);
    }
}

}  // namespace korvina::ui
