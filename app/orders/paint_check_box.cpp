#include "app/orders/paint_check_box.h"

#include "app/ui/icons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace korvina::orders {

PaintCheckBox::PaintCheckBox(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("paintCheck"));
    setStyleSheet(QStringLiteral(
        "QFrame#paintCheck { background: #FFF4E5; border: 1px solid #FFBD00; border-radius: 6px; }"
        "QFrame#paintCheck QLabel { color: #7A4B00; border: none; background: transparent; }"));
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(ui::glyph::error, this));
    auto* title = new QLabel(QString::fromUtf8(kPaintWarningTitle), this);
    title->setStyleSheet(QStringLiteral("font-weight: 800;"));
    head->addWidget(title, 1);
    layout->addLayout(head);
    m_lines = new QVBoxLayout;
    layout->addLayout(m_lines);
    m_hint = new QLabel(QString::fromUtf8(kPaintWarningHint), this);
    m_hint->setWordWrap(true);
    layout->addWidget(m_hint);
    hide();
}

void PaintCheckBox::setShortages(const QList<PaintShortage>& shortages, bool showHint) {
    QStringList texts;
    for (const PaintShortage& s : shortages) texts.append(paintShortageText(s));
    if (texts == lines() && m_hint->isVisibleTo(this) == showHint) {
        setVisible(!shortages.isEmpty());
        return;
    }
    while (QLayoutItem* item = m_lines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& text : texts) {
        auto* line = new QLabel(text, this);
        line->setWordWrap(true);
        m_lines->addWidget(line);
    }
    m_hint->setVisible(showHint);
    setVisible(!shortages.isEmpty());
}

QStringList PaintCheckBox::lines() const {
    QStringList texts;
    for (int i = 0; i < m_lines->count(); ++i) {
        if (auto* label = qobject_cast<QLabel*>(m_lines->itemAt(i)->widget()))
            texts.append(label->text());
    }
    return texts;
}

PowderPicker::PowderPicker(const QString& label,
                           std::function<void(const std::optional<QString>&)> chosen,
                           QWidget* parent)
    : QWidget(parent), m_combo(new QComboBox(this)), m_chosen(std::move(chosen)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(label, this));
    m_combo->setAccessibleName(label);
    layout->addWidget(m_combo);
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        const QString id = m_combo->itemData(index).toString();
        if (m_chosen) m_chosen(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    });
}

void PowderPicker::setPowders(const core::RecordList<core::Powder>& powders,
                              const std::optional<QString>& currentId) {
    const QSignalBlocker block(m_combo);
    m_combo->clear();
    m_combo->addItem(QString::fromUtf8(kAssignPowderLater), QString());
    for (const core::Powder& p : powders) m_combo->addItem(powderPickerEntryText(p), p.id);
    const int index = currentId ? m_combo->findData(*currentId) : 0;
    m_combo->setCurrentIndex(index < 0 ? 0 : index);
}

}  // namespace korvina::orders
