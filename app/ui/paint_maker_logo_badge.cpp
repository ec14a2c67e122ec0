#include "app/ui/paint_maker_logo_badge.h"

#include "app/ui/icons.h"
#include "app/ui/theme.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace korvina::ui {

PaintMakerBadgeLook paintMakerBadgeLook(const std::optional<PaintMakerLogo>& maker, int size) {
    PaintMakerBadgeLook look;
    if (!maker) {
        look.cornerRadius = 0.24 * size;
        look.iconSize = 0.52 * size;
        return look;
    }
    look.known = true;
    look.vector = maker->assetPath.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
    look.cornerRadius = 0.22 * size;
    look.innerMargin = 0.1 * size;
    look.accessibleName = QStringLiteral("Logo ") + maker->displayName;
    return look;
}

PaintMakerLogoBadge::PaintMakerLogoBadge(std::optional<PaintMakerLogo> maker, int size,
                                         QWidget* parent)
    : QWidget(parent), m_maker(std::move(maker)), m_look(paintMakerBadgeLook(m_maker, size)) {
    setFixedSize(size, size);
    if (m_look.known) setAccessibleName(m_look.accessibleName);
}

void PaintMakerLogoBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (!m_look.known) {
        QColor tint = theme::accent;
        tint.setAlphaF(0.10);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawRoundedRect(box, m_look.cornerRadius, m_look.cornerRadius);
        QFont f = p.font();
        f.setPixelSize(static_cast<int>(m_look.iconSize));
        p.setFont(f);
        p.setPen(theme::accent);
        p.drawText(box, Qt::AlignCenter, glyph::truck);
        return;
    }
    p.setPen(QPen(QColor(0, 0, 0, 26), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(box, m_look.cornerRadius, m_look.cornerRadius);
    const QRectF inner = box.adjusted(m_look.innerMargin, m_look.innerMargin, -m_look.innerMargin,
                                      -m_look.innerMargin);
    if (m_look.vector) {
        QSvgRenderer svg(m_maker->assetPath);
        if (!svg.isValid()) return;
        QSizeF fitted = QSizeF(svg.defaultSize()).scaled(inner.size(), Qt::KeepAspectRatio);
        svg.render(
            &p, QRectF(inner.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted));
    } else {
        const QImage image(m_maker->assetPath);
        if (image.isNull()) return;
        const QSizeF fitted = QSizeF(image.size()).scaled(inner.size(), Qt::KeepAspectRatio);
        p.drawImage(
            QRectF(inner.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted),
            image);
    }
}

}  // namespace korvina::ui
