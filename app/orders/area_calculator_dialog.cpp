#include "app/orders/area_calculator_dialog.h"

#include "app/ui/modal_dialog.h"
#include "app/ui/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvina::orders {

namespace {

const char* const kDimensionNames[kAreaDimensionCount] = {
    "length", "width", "height", "diameter", "wallThickness", "profileDepth"};

// A labelled field; `field` reports every keystroke.
QWidget* fieldRow(QLabel* label, QLineEdit* field, QWidget* parent, const QString& unit = {}) {
    auto* row = new QWidget(parent);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(label);
    auto* line = new QHBoxLayout;
    line->addWidget(field, 1);
    if (!unit.isEmpty()) {
        auto* u = new QLabel(unit, row);
        ui::setStyleRole(u, "secondary");
        line->addWidget(u);
    }
    layout->addLayout(line);
    return row;
}

}  // namespace

AreaCalculatorDialog::AreaCalculatorDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("areaCalculator"));
    setWindowTitle(QString::fromUtf8(kAreaCalculatorTitle));
    auto* outer = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* layout = new QVBoxLayout(body);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    layout->addWidget(new QLabel(QStringLiteral("Rodzaj elementu"), body));
    m_shape = new QComboBox(body);
    m_shape->setObjectName(QStringLiteral("shape"));
    for (const AreaShapeInfo& s : areaShapes()) {
        if (s.offered) m_shape->addItem(QString::fromUtf8(s.label), QString::fromLatin1(s.key));
    }
    layout->addWidget(m_shape);
    m_explanation = new QLabel(body);
    m_explanation->setWordWrap(true);
    ui::setStyleRole(m_explanation, "secondary");
    layout->addWidget(m_explanation);

    for (int d = 0; d < kAreaDimensionCount; ++d) {
        auto* field = new QLineEdit(body);
        field->setObjectName(QString::fromLatin1(kDimensionNames[d]));
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        m_dimensionLabels[d] = new QLabel(body);
        m_dimensionRows[d] = fieldRow(m_dimensionLabels[d], field, body);
        layout->addWidget(m_dimensionRows[d]);
        connect(field, &QLineEdit::textEdited, this, [this, d](const QString& text) {
            m_form.dimensions[d] = text;
            refresh();
        });
    }

    auto countField = [this, body](const char* name, QString& target) {
        auto* field = new QLineEdit(target, body);
        field->setObjectName(QString::fromLatin1(name));
        field->setInputMethodHints(Qt::ImhDigitsOnly);
        connect(field, &QLineEdit::textEdited, this, [this, &target](const QString& text) {
            target = text;
            refresh();
        });
        return field;
    };
    m_profileCounts = new QWidget(body);
    auto* counts = new QHBoxLayout(m_profileCounts);
    counts->setContentsMargins(0, 0, 0, 0);
    counts->addWidget(fieldRow(new QLabel(QStringLiteral("Profile pionowe")),
                               countField("verticalProfiles", m_form.verticalProfiles),
                               m_profileCounts));
    counts->addWidget(fieldRow(new QLabel(QStringLiteral("Profile poziome")),
                               countField("horizontalProfiles", m_form.horizontalProfiles),
                               m_profileCounts));
    layout->addWidget(m_profileCounts);

    m_innerRow = new QWidget(body);
    auto* inner = new QVBoxLayout(m_innerRow);
    inner->setContentsMargins(0, 0, 0, 0);
    m_inner = new QCheckBox(QString::fromUtf8(kInnerSurfaceSwitchLabel), m_innerRow);
    m_inner->setObjectName(QStringLiteral("innerSurface"));
    auto* innerSub = new QLabel(QString::fromUtf8(kInnerSurfaceSwitchSubtitle), m_innerRow);
    ui::setStyleRole(innerSub, "secondary");
    inner->addWidget(m_inner);
    inner->addWidget(innerSub);
    layout->addWidget(m_innerRow);
    m_ends = new QCheckBox(body);
    m_ends->setObjectName(QStringLiteral("ends"));
    layout->addWidget(m_ends);

    auto* tail = new QHBoxLayout;
    tail->addWidget(fieldRow(new QLabel(QStringLiteral("Liczba sztuk")),
                             countField("pieces", m_form.pieces), body));
    auto* allowanceField = countField("allowance", m_form.allowance);
    allowanceField->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    allowanceField->setPlaceholderText(QStringLiteral("Opcjonalny zapas powierzchni"));
    auto* allowanceRow = fieldRow(new QLabel(QStringLiteral("Korekta technologiczna")),
                                  allowanceField, body, QStringLiteral("%"));
    allowanceRow->setToolTip(QStringLiteral("Opcjonalny zapas powierzchni"));
    tail->addWidget(allowanceRow);
    layout->addLayout(tail);

    m_result = new QLabel(body);
    m_result->setObjectName(QStringLiteral("result"));
    m_result->setStyleSheet(
        QStringLiteral("background: #E8EEFD; color: #1656E8; font-weight: 800; padding: 10px; "
                       "border-radius: 6px;"));
    layout->addWidget(m_result);
    layout->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    auto* cancel = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    m_use = buttons->addButton(QStringLiteral("Użyj wyniku"), QDialogButtonBox::AcceptRole);
    m_use->setObjectName(QStringLiteral("useResult"));
    ui::setStyleRole(m_use, "primary");
    outer->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (m_form.canUseResult()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(m_shape, &QComboBox::activated, this, [this](int index) {
        m_form.chooseShape(m_shape->itemData(index).toString());
        refresh();
    });
    connect(m_inner, &QCheckBox::toggled, this, [this](bool on) {
        m_form.includeInnerSurface = on;
        refresh();
    });
    connect(m_ends, &QCheckBox::toggled, this, [this](bool on) {
        m_form.includeEnds = on;
        refresh();
    });
    setMinimumWidth(560);
    resize(560, 720);
    refresh();
}

void AreaCalculatorDialog::refresh() {
    const AreaShapeInfo& info = m_form.shapeInfo();
    m_shape->setCurrentIndex(m_shape->findData(m_form.shape()));
    m_explanation->setText(QString::fromUtf8(info.explanation));
    for (int d = 0; d < kAreaDimensionCount; ++d) {
        const char* label = info.fieldLabels[d];
        m_dimensionRows[d]->setVisible(label != nullptr);
        if (label) m_dimensionLabels[d]->setText(QString::fromUtf8(label));
    }
    m_profileCounts->setVisible(info.profileCounts);
    m_innerRow->setVisible(info.innerSurfaceSwitch);
    m_ends->setVisible(info.endsSwitchLabel != nullptr);
    if (info.endsSwitchLabel) m_ends->setText(QString::fromUtf8(info.endsSwitchLabel));
    {
        const QSignalBlocker a(m_inner);
        const QSignalBlocker b(m_ends);
        m_inner->setChecked(m_form.includeInnerSurface);
        m_ends->setChecked(m_form.includeEnds);
    }
    m_result->setText(m_form.resultLine());
    m_use->setEnabled(m_form.canUseResult());
}

QCoro::Task<std::optional<double>> openAreaCalculator(QWidget* parent) {
    return ui::showModal(new AreaCalculatorDialog(parent),
                         [](AreaCalculatorDialog& d) { return d.form().resultM2(); });
}

}  // namespace korvina::orders
