#include "app/ui/paint_swatch.h"

#include "app/ui/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

#include <cmath>

namespace korvina::ui {

std::optional<FinishTexture> finishTexture(const QString& finish) {
    const QString lower = finish.toLower();
    if (lower.contains(QStringLiteral("gruba"))) return FinishTexture{7.0, 1.35};
    if (lower.contains(QStringLiteral("drobna"))) return FinishTexture{3.5, 0.55};
    return std::nullopt;
}

bool isDarkColour(const QColor& colour) {
    auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double luminance = 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
                             0.0722 * channel(colour.blueF());
    // Same threshold as the usual contrast estimate: dark when white text contrasts more.
    return (luminance + 0.05) * (luminance + 0.05) <= 0.15;
}

QList<QPointF> finishDotCentres(const QRectF& area, const FinishTexture& texture) {
    QList<QPointF> dots;
    if (texture.spacing <= 0) return dots;
    const double half = texture.spacing / 2;
    int row = 0;
    for (double y = area.top() + half; y < area.bottom(); y += texture.spacing, ++row) {
        const double start = area.left() + half + (row % 2 == 1 ? half : 0);
        for (double x = start; x < area.right(); x += texture.spacing) dots.append({x, y});
    }
    return dots;
}

void paintColourSwatch(QPainter& painter, const QRectF& area, const QColor& colour,
                       const QString& finish) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(area, 6, 6);
    painter.setClipPath(shape);
    painter.fillRect(area, colour);
    if (const auto texture = finishTexture(finish)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDarkColour(colour) ? QColor(255, 255, 255, 71) : QColor(0, 0, 0, 56));
        for (const auto& c : finishDotCentres(area, *texture))
            painter.drawEllipse(c, texture->radius, texture->radius);
    }
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0, 0, 0, 56), 0));
    painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.restore();
}

ColourSwatch::ColourSwatch(std::optional<QColor> colour, const QString& colourName,
                           const QString& finish, QSize size, QWidget* parent)
    : QWidget(parent), m_colour(colour.value_or(theme::border)), m_finish(finish) {
    setFixedSize(size);
    QString tip = colourName;
    if (!finish.isEmpty()) tip += QStringLiteral(" • ") + finish;
    // A colour name is typed by people: the tip shows it as text, never as markup.
    setToolTip(Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal));
    setAccessibleName(tip);
}

void ColourSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintColourSwatch(p, QRectF(rect()), m_colour, m_finish);
}

}  // namespace korvina::ui
