#include "app/orders/ral_picker.h"

#include "app/orders/ral_colors.h"
#include "app/shell/paint_swatch.h"
#include "app/shell/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvina::orders {

shell::ColourSwatch* ralSwatch(const QString& colourText, const QString& finish, int width,
                               int height, QWidget* parent) {
    const auto argb = ralColorOf(colourText);
    const std::optional<QColor> colour =
        argb ? std::optional<QColor>(QColor::fromRgba(*argb)) : std::nullopt;
    return new shell::ColourSwatch(colour, normaliseRalColour(colourText), finish,
                                   QSize(width, height), parent);
}

RalPickerPage::RalPickerPage(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ralPicker"));
    setWindowTitle(QStringLiteral("Wybierz z palety RAL"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("←"), this);
    back->setObjectName(QStringLiteral("ralBack"));
    back->setAccessibleName(QStringLiteral("Wstecz"));
    shell::setStyleRole(back, "text");
    m_query = new QLineEdit(this);
    m_query->setObjectName(QStringLiteral("ralQuery"));
    m_query->setPlaceholderText(QStringLiteral("Wpisz numer RAL"));
    m_query->setClearButtonEnabled(true);
    m_query->setInputMethodHints(Qt::ImhPreferNumbers);
    bar->addWidget(back);
    bar->addWidget(m_query, 1);
    layout->addLayout(bar);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ralResults"));
    layout->addWidget(m_list, 1);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_query, &QLineEdit::textChanged, this, &RalPickerPage::rebuild);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        m_chosen = item->data(Qt::UserRole).toString();
        accept();
    });
    connect(m_list, &QListWidget::itemActivated, m_list, &QListWidget::itemClicked);
    rebuild();
    resize(420, 560);
}

void RalPickerPage::rebuild() {
    m_list->clear();
    for (const QString& key : buildRalPickerList(m_query->text())) {
        auto* item = new QListWidgetItem(m_list);
        item->setData(Qt::UserRole, key);
        auto* row = new QWidget(m_list);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(6, 4, 6, 4);
        line->addWidget(ralSwatch(key, {}, 46, 28, row));
        line->addWidget(new QLabel(key, row), 1);
        item->setSizeHint(row->sizeHint());
        item->setText(key);
        // The row widget draws the key; the item's own text only serves lookups and tests.
        item->setForeground(Qt::transparent);
        m_list->setItemWidget(item, row);
    }
}

std::optional<QString> newRalPickerPage(QWidget* parent) {
    RalPickerPage page(parent);
    if (page.exec() != QDialog::Accepted) return std::nullopt;
    return page.chosen();
}

}  // namespace korvina::orders
