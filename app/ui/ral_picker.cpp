#include "app/ui/ral_picker.h"

#include "app/core/ral_colors.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/paint_swatch.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>

namespace korvina::ui {

ColourSwatch* ralSwatch(const QString& colourText, const QString& finish, int width, int height,
                        QWidget* parent) {
    const auto argb = core::ralColorOf(colourText);
    const std::optional<QColor> colour =
        argb ? std::optional<QColor>(QColor::fromRgba(*argb)) : std::nullopt;
    return new ColourSwatch(colour, core::normaliseRalColour(colourText), finish,
                            QSize(width, height), parent);
}

QIcon ralSwatchIcon(const QString& colourText, QSize size) {
    const auto argb = core::ralColorOf(colourText);
    const QColor colour = argb ? QColor::fromRgba(*argb) : theme::border;
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paintColourSwatch(painter, QRectF(QPointF(0.5, 0.5), QSizeF(size) - QSizeF(1, 1)), colour,
                      QString());
    painter.end();
    return QIcon(pixmap);
}

RalPickerPage::RalPickerPage(QWidget* parent)
    : SearchPage(QStringLiteral("Wybierz z palety RAL"), QStringLiteral("Wpisz numer RAL"),
                 QStringLiteral("ral"), parent) {
    query()->setInputMethodHints(Qt::ImhPreferNumbers);
    start();
    resize(420, 560);
}

void RalPickerPage::choose(int row) {
    if (row < 0 || row >= m_shown.size()) return;
    m_chosen = m_shown[row];
    accept();
}

void RalPickerPage::rebuild() {
    m_shown = core::buildRalPickerList(query()->text());
    list()->clear();
    for (const QString& key : m_shown) {
        auto* item = new QListWidgetItem(list());
        auto* row = new QWidget(list());
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(6, 4, 6, 4);
        line->addWidget(ralSwatch(key, {}, 46, 28, row));
        line->addWidget(new QLabel(key, row), 1);
        item->setSizeHint(row->sizeHint());
        list()->setItemWidget(item, row);
    }
}

QCoro::Task<std::optional<QString>> newRalPickerPage(QWidget* parent) {
    QCoro::Task<std::optional<std::optional<QString>>> shown =
        showModal(new RalPickerPage(parent), [](RalPickerPage& p) { return p.chosen(); });
    const std::optional<std::optional<QString>> chosen = co_await std::move(shown);
    co_return chosen.value_or(std::nullopt);
}

}  // namespace korvina::ui
