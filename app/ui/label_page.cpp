#include "app/ui/label_page.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace korvina::ui {

QPageLayout labelPrintPageLayout() {
    return QPageLayout(QPageSize(QSizeF(50, 50), QPageSize::Millimeter), QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void setUpLabelWriter(QPdfWriter& writer, const QString& title) {
    writer.setCreator(QStringLiteral("Korvina"));
    writer.setTitle(title);
    // One unit is one point.
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QSizeF(50, 50), QPageSize::Millimeter),
                                     QPageLayout::Portrait, QMarginsF(2, 2, 2, 2),
                                     QPageLayout::Millimeter));
}

QFont labelFont(double points) {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    font.setBold(true);
    font.setPointSizeF(points);
    return font;
}

double drawFittedLabelLine(QPainter& painter, const QString& text, QFont font, double top,
                           double width) {
    const QFontMetricsF natural(font, painter.device());
    if (natural.horizontalAdvance(text) > width) {
        font.setPointSizeF(font.pointSizeF() * width / natural.horizontalAdvance(text));
    }
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    painter.drawText(QRectF(0, top, width, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                     text);
    return metrics.height();
}

}  // namespace korvina::ui
