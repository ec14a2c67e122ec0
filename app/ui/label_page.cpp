#include "app/ui/label_page.h"

#include "app/platform/app_error.h"

#include <QFile>
#include <QFontDatabase>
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

QString labelFontFamily() {
    // Registered once; a failed attempt is tried again on the next label.
    static const QString family = [] {
        const QString path = QStringLiteral(":/assets/fonts/NotoSans.ttf");
        QFile file(path);
        const int id = file.open(QIODevice::ReadOnly)
                           ? QFontDatabase::addApplicationFontFromData(file.readAll())
                           : -1;
        const QStringList families =
            id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            throw AppError(QStringLiteral("Nie udało się wczytać czcionki etykiety."),
                           QStringLiteral("label font: ") + path);
        return families.first();
    }();
    return family;
}

QFont labelFont(double points) {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    font.setBold(true);
    font.setPointSizeF(points);
    return font;
}

QFont shippedLabelFont(double points) {
    QFont font(labelFontFamily());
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
