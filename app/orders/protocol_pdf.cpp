#include "app/orders/protocol_pdf.h"

#include "app/core/app_files.h"
#include "app/core/file_names.h"
#include "app/platform/app_error.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace korvina::orders {

namespace {

constexpr double kBodyPoints = 11.0;
constexpr double kCellPadding = 4.0;
// The table's columns: element, quantity, area, colour (shares of the width).
constexpr double kColumnShares[] = {0.40, 0.15, 0.22, 0.23};

QFont protocolFont(double points, bool bold) {
    QFont font;
    // The PDF writer embeds the font it draws with; DejaVu stands in where Noto Sans is missing.
    font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(points > 0 ? points : kBodyPoints);
    font.setBold(bold);
    return font;
}

// Draws wrapped text at `top`; its height.
double paragraph(QPainter& p, const QString& text, const QFont& font, double left, double top,
                 double width, int flags = Qt::AlignLeft) {
    p.setFont(font);
    const QRectF box(left, top, width, 10000);
    const QRectF used = p.boundingRect(box, flags | Qt::TextWordWrap, text);
    p.drawText(box, flags | Qt::TextWordWrap, text);
    return used.height();
}

double table(QPainter& p, const QList<QStringList>& rows, double top, double width) {
    double y = top;
    for (int r = 0; r < rows.size(); ++r) {
        const QFont font = protocolFont(kBodyPoints, r == 0);
        p.setFont(font);
        // The row is as high as its tallest cell.
        double height = QFontMetricsF(font).height();
        double x = 0;
        for (int c = 0; c < rows[r].size() && c < 4; ++c) {
            const double w = width * kColumnShares[c] - 2 * kCellPadding;
            height = std::max(height, p.boundingRect(QRectF(0, 0, w, 10000), Qt::TextWordWrap,
                                                     rows[r][c])
                                          .height());
        }
        height += 2 * kCellPadding;
        for (int c = 0; c < rows[r].size() && c < 4; ++c) {
            const double w = width * kColumnShares[c];
            const QRectF cell(x, y, w, height);
            p.drawRect(cell);
            p.drawText(cell.adjusted(kCellPadding, kCellPadding, -kCellPadding, -kCellPadding),
                       Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, rows[r][c]);
            x += w;
        }
        y += height;
    }
    return y - top;
}

}  // namespace

QByteArray buildOrderProtocolPdf(const QList<ProtocolBlock>& blocks, const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Korvina"));
        writer.setTitle(title);
        writer.setResolution(72);  // one unit is one point
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter));
        QPainter p;
        if (!p.begin(&writer)) {
            throw AppError(QStringLiteral("Nie udało się przygotować dokumentu."),
                           QStringLiteral("protocol pdf painter"));
        }
        p.setPen(Qt::black);
        const double width = writer.pageLayout().paintRect(QPageLayout::Point).width();
        double y = 0;
        for (const ProtocolBlock& b : blocks) {
            switch (b.kind) {
                case ProtocolBlock::Kind::text:
                    y += paragraph(p, b.text, protocolFont(b.pointSize, b.bold), 0, y, width) + 4;
                    break;
                case ProtocolBlock::Kind::gap:
                    y += b.height;
                    break;
                case ProtocolBlock::Kind::rule:
                    y += 4;
                    p.drawLine(QPointF(0, y), QPointF(width, y));
                    y += 8;
                    break;
                case ProtocolBlock::Kind::table:
                    y += table(p, b.rows, y, width) + 4;
                    break;
                case ProtocolBlock::Kind::signatures: {
                    const QFont font = protocolFont(kBodyPoints, false);
                    const double left = paragraph(p, b.left, font, 0, y, width / 2);
                    const double right =
                        paragraph(p, b.right, font, width / 2, y, width / 2, Qt::AlignRight);
                    y += std::max(left, right);
                    break;
                }
            }
        }
        p.end();
    }
    return bytes;
}

QString orderProtocolFileName(ProtocolKind kind, const QString& orderNumber) {
    return core::sanitizeFileName(protocolTitle(kind)) + QLatin1Char('_') +
           core::sanitizeFileName(orderNumber) + QStringLiteral(".pdf");
}

QString saveOrderProtocolPdf(const StandardDirectories& directories, const QString& shopName,
                             const core::Customer& customer, const core::Order& order,
                             ProtocolKind kind, const QDate& today) {
    const QString title = protocolTitle(kind);
    const QByteArray pdf =
        buildOrderProtocolPdf(buildOrderProtocolPage(shopName, title, customer, order, today), title);
    return core::writeBytesToAppDirectory(directories, orderProtocolFileName(kind, order.number),
                                          pdf);
}

}  // namespace korvina::orders
