#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace korvina::ui {

// What the badge needs of a paint maker of the built-in catalogue.
struct PaintMakerLogo {
    QString displayName;
    QString assetPath;
};

// Proportions of the badge for a size: the known maker's white box and the unknown maker's
// tinted square with the truck.
struct PaintMakerBadgeLook {
    bool known = false;
    bool vector = false;
    double cornerRadius = 0;
    double innerMargin = 0;
    double iconSize = 0;
    QString accessibleName;
};
[[nodiscard]] PaintMakerBadgeLook paintMakerBadgeLook(const std::optional<PaintMakerLogo>& maker,
                                                      int size);

// The paint maker's logo in a square of `size`; the caller resolves the maker id in the
// catalogue (none for an empty or unknown id: the truck square).
class PaintMakerLogoBadge : public QWidget {
    Q_OBJECT
public:
    PaintMakerLogoBadge(std::optional<PaintMakerLogo> maker, int size, QWidget* parent = nullptr);

    [[nodiscard]] const PaintMakerBadgeLook& look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<PaintMakerLogo> m_maker;
    PaintMakerBadgeLook m_look;
};

}  // namespace korvina::ui
