#include "app/ui/billed_service_section.h"

#include "app/ui/theme.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::ui {

BilledServiceLayout billedServiceLayout(bool on, core::BillingMode mode) {
    if (!on) return {};
    const bool perHour = mode == core::BillingMode::perHour;
    return {true, true, perHour,
            perHour ? QStringLiteral("Stawka netto za godzinę *")
                    : QStringLiteral("Stawka netto za m² *"),
            perHour ? QStringLiteral("zł/godz.") : QStringLiteral("zł/m²")};
}

namespace {
QWidget* unitRow(QLineEdit* edit, QLabel* caption, QLabel* unit, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(caption);
    auto* line = new QHBoxLayout;
    edit->setParent(row);
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    line->addWidget(edit, 1);
    setStyleRole(unit, "secondary");
    line->addWidget(unit);
    layout->addLayout(line);
    return row;
}
}  // namespace

BilledServiceSection::BilledServiceSection(const QString& title, const QString& subtitle,
                                           const QString& iconGlyph, QLineEdit* rate,
                                           QLineEdit* hours, Callbacks callbacks, QWidget* parent)
    : QFrame(parent), m_callbacks(std::move(callbacks)) {
    setStyleRole(this, "card");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 12);
    layout->setSpacing(10);

    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(iconGlyph, this);
    icon->setStyleSheet(QStringLiteral("font-size: 22px; color: #1656E8;"));
    auto* texts = new QVBoxLayout;
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setStyleSheet(QStringLiteral("font-weight: 800;"));
    auto* sub = new QLabel(subtitle, this);
    setStyleRole(sub, "secondary");
    sub->setWordWrap(true);
    texts->addWidget(titleLabel);
    texts->addWidget(sub);
    m_switch = new QCheckBox(this);
    m_switch->setAccessibleName(title);
    head->addWidget(icon);
    head->addLayout(texts, 1);
    head->addWidget(m_switch);
    layout->addLayout(head);

    m_modes = new QWidget(this);
    auto* modes = new QHBoxLayout(m_modes);
    modes->setContentsMargins(0, 0, 0, 0);
    m_perArea = new QPushButton(QStringLiteral("Za m²"), m_modes);
    m_perHour = new QPushButton(QStringLiteral("Za godzinę"), m_modes);
    auto* group = new QButtonGroup(this);
    for (auto* b : {m_perArea, m_perHour}) {
        b->setCheckable(true);
        setStyleRole(b, "segment");
        group->addButton(b);
        modes->addWidget(b);
    }
    layout->addWidget(m_modes);

    m_rateLabel = new QLabel(this);
    m_rateUnit = new QLabel(this);
    m_rateRow = unitRow(rate, m_rateLabel, m_rateUnit, this);
    m_hoursRow = unitRow(hours, new QLabel(QStringLiteral("Liczba godzin *")),
                         new QLabel(QStringLiteral("godz.")), this);
    layout->addWidget(m_rateRow);
    layout->addWidget(m_hoursRow);

    connect(m_switch, &QCheckBox::toggled, this, [this](bool on) {
        if (m_callbacks.switched) m_callbacks.switched(on);
    });
    connect(m_perArea, &QPushButton::clicked, this, [this] {
        if (m_callbacks.modeChosen) m_callbacks.modeChosen(core::BillingMode::perM2);
    });
    connect(m_perHour, &QPushButton::clicked, this, [this] {
        if (m_callbacks.modeChosen) m_callbacks.modeChosen(core::BillingMode::perHour);
    });
    for (auto* edit : {rate, hours})
        connect(edit, &QLineEdit::textEdited, this, [this] {
            if (m_callbacks.edited) m_callbacks.edited();
        });
    setState(false, core::BillingMode::perM2);
}

void BilledServiceSection::setPricesShown(bool shown) {
    m_pricesShown = shown;
    setState(m_on, m_mode);
}

void BilledServiceSection::setState(bool on, core::BillingMode mode) {
    m_on = on;
    m_mode = mode;
    const auto look = billedServiceLayout(on, mode);
    {
        const QSignalBlocker block(m_switch);
        m_switch->setChecked(on);
    }
    m_modes->setVisible(look.showsModeChoice && m_pricesShown);
    m_perHour->setChecked(mode == core::BillingMode::perHour);
    m_perArea->setChecked(mode != core::BillingMode::perHour);
    m_rateRow->setVisible(look.showsRate && m_pricesShown);
    m_rateLabel->setText(look.rateLabel);
    m_rateUnit->setText(look.rateUnit);
    m_hoursRow->setVisible(look.showsHours);
}

}  // namespace korvina::ui
