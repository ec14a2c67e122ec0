#include "app/shell/brand_header.h"

#include "app/ui/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace korvina::shell {

BrandHeader::BrandHeader(int size, QWidget* parent) : QWidget(parent) {
    setFixedSize(size, size);
    setAccessibleName(QStringLiteral("Korvina"));
    setToolTip(QStringLiteral("Korvina"));
}

void BrandHeader::paintEvent(QPaintEvent*) {
    // Drawn rather than loaded: the mark stays sharp at every size.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r =
        QRectF(rect()).adjusted(width() * 0.08, height() * 0.08, -width() * 0.08, -height() * 0.08);
    QPainterPath path;
    path.addRoundedRect(r, r.width() * 0.24, r.width() * 0.24);
    QLinearGradient gradient(r.topLeft(), r.bottomRight());
    gradient.setColorAt(0, ui::theme::accent);
    gradient.setColorAt(1, ui::theme::navCyan);
    p.fillPath(path, gradient);
    QFont font = p.font();
    font.setPixelSize(static_cast<int>(r.height() * 0.58));
    font.setWeight(QFont::Black);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("K"));
}

}  // namespace korvina::shell
