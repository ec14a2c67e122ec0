#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

namespace korvina::ui {

// The dot texture of a finish: "gruba" (also with "drobna") dots of radius 1.35 every 7,
// "drobna" radius 0.55 every 3.5; none for other finishes.
struct FinishTexture {
    double spacing = 0;
    double radius = 0;
};
[[nodiscard]] std::optional<FinishTexture> finishTexture(const QString& finish);

// True when a colour reads as dark (light text / white dots on it).
[[nodiscard]] bool isDarkColour(const QColor& colour);

// The centres of the texture's dots inside `area`: rows from half a spacing below the top,
// each row from half a spacing from the left, every second row shifted by another half.
[[nodiscard]] QList<QPointF> finishDotCentres(const QRectF& area, const FinishTexture& texture);

// Paints a colour swatch: the fill, the finish's dots (white 28 % on dark, black 22 % on
// light) and a hairline rounded border (radius 6, black 22 %).
void paintColourSwatch(QPainter& painter, const QRectF& area, const QColor& colour,
                       const QString& finish);

// The swatch of a paint's RAL colour and finish. The caller looks the colour up in the RAL
// table; without one the swatch shows the theme's neutral colour.
class ColourSwatch : public QWidget {
    Q_OBJECT
public:
    ColourSwatch(std::optional<QColor> colour, const QString& colourName, const QString& finish,
                 QSize size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
    QString m_finish;
};

}  // namespace korvina::ui
