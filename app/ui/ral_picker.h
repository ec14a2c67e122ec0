#pragma once

#include "app/ui/search_page.h"

#include <QIcon>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace korvina::ui {
class ColourSwatch;
}

namespace korvina::ui {

// The colour chip of a colour text (`ralSwatch`): the RAL table's colour, or the theme's
// neutral colour for a text naming no known colour; tooltip the normalised name and finish.
[[nodiscard]] ColourSwatch* ralSwatch(const QString& colourText, const QString& finish, int width,
                                      int height, QWidget* parent = nullptr);
// The same swatch as an icon, for the entries of a drop-down.
[[nodiscard]] QIcon ralSwatchIcon(const QString& colourText, QSize size);

// The RAL search page: digits typed filter the 212 colours; a tapped row closes the page with
// its key, the back arrow with nothing.
class RalPickerPage : public SearchPage {
    Q_OBJECT
public:
    explicit RalPickerPage(QWidget* parent = nullptr);
    [[nodiscard]] const std::optional<QString>& chosen() const { return m_chosen; }

private:
    void rebuild() override;
    void choose(int row) override;

    QStringList m_shown;
    std::optional<QString> m_chosen;
};

// `newRalPickerPage`: shows the page (see showModal); the chosen key ("RAL 9016") or nothing.
[[nodiscard]] QCoro::Task<std::optional<QString>> newRalPickerPage(QWidget* parent);

}  // namespace korvina::ui
