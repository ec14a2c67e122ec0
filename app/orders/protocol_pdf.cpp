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

// Where the next block goes; starts a new page when a block would run off this one, so a
// long element list is printed whole.
struct PageCursor {
    QPdfWriter& writer;
    QPainter& painter;
    double width = 0;
    double height = 0;
    double y = 0;

    // Room for `needed` points below y, on this page or the next.
    void makeRoom(double needed) {
        if (y > 0 && y + needed > height) {
            writer.newPage();
            y = 0;
        }
    }
};

// The height wrapped text takes.
double textHeight(QPainter& p, const QString& text, const QFont& font, double width, int flags) {
    p.setFont(font);
    return p.boundingRect(QRectF(0, 0, width, 10000), flags | Qt::TextWordWrap, text).height();
}

void drawText(QPainter& p, const QString& text, const QFont& font, double left, double top,
              double width, int flags) {
    p.setFont(font);
    p.drawText(QRectF(left, top, width, 10000), flags | Qt::TextWordWrap, text);
}

// A table row is as high as its tallest cell.
double rowHeight(QPainter& p, const QStringList& row, const QFont& font, double width) {
    double height = QFontMetricsF(font).height();
    for (int c = 0; c < row.size() && c < 4; ++c) {
        const double w = width * kColumnShares[c] - 2 * kCellPadding;
        height = std::max(height, textHeight(p, row[c], font, w, Qt::AlignLeft));
    }
    return height + 2 * kCellPadding;
}

void drawRow(QPainter& p, const QStringList& row, const QFont& font, double top, double height,
             double width) {
    p.setFont(font);
    double x = 0;
    for (int c = 0; c < row.size() && c < 4; ++c) {
        const double w = width * kColumnShares[c];
        const QRectF cell(x, top, w, height);
        p.drawRect(cell);
        p.drawText(cell.adjusted(kCellPadding, kCellPadding, -kCellPadding, -kCellPadding),
                   Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, row[c]);
        x += w;
    }
}

// The first row is the header; a page that continues the table repeats it.
void table(PageCursor& at, const QList<QStringList>& rows) {
    if (rows.isEmpty()) return;
    const QFont headerFont = protocolFont(kBodyPoints, true);
    const QFont bodyFont = protocolFont(kBodyPoints, false);
    const double headerHeight = rowHeight(at.painter, rows[0], headerFont, at.width);
    const auto header = [&] {
        drawRow(at.painter, rows[0], headerFont, at.y, headerHeight, at.width);
        at.y += headerHeight;
    };
    const double first = rows.size() > 1 ? rowHeight(at.painter, rows[1], bodyFont, at.width) : 0.0;
    at.makeRoom(headerHeight + first);
    header();
    for (int r = 1; r < rows.size(); ++r) {
        const double height = rowHeight(at.painter, rows[r], bodyFont, at.width);
        if (at.y + height > at.height) {
            at.writer.newPage();
            at.y = 0;
            header();
        }
        drawRow(at.painter, rows[r], bodyFont, at.y, height, at.width);
        at.y += height;
    }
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
        const QRectF paper = writer.pageLayout().paintRect(QPageLayout::Point);
        PageCursor at{writer, p, paper.width(), paper.height()};
        for (const ProtocolBlock& b : blocks) {
            switch (b.kind) {
                case ProtocolBlock::Kind::text: {
                    const QFont font = protocolFont(b.pointSize, b.bold);
                    const double height = textHeight(p, b.text, font, at.width, Qt::AlignLeft);
                    at.makeRoom(height);
                    drawText(p, b.text, font, 0, at.y, at.width, Qt::AlignLeft);
                    at.y += height + 4;
                    break;
                }
                case ProtocolBlock::Kind::gap:
                    at.y += b.height;
                    break;
                case ProtocolBlock::Kind::rule:
                    at.makeRoom(12);
                    at.y += 4;
                    p.drawLine(QPointF(0, at.y), QPointF(at.width, at.y));
                    at.y += 8;
                    break;
                case ProtocolBlock::Kind::table:
                    table(at, b.rows);
                    at.y += 4;
                    break;
                case ProtocolBlock::Kind::signatures: {
                    const QFont font = protocolFont(kBodyPoints, false);
                    const double half = at.width / 2;
                    const double height =
                        std::max(textHeight(p, b.left, font, half, Qt::AlignLeft),
                                 textHeight(p, b.right, font, half, Qt::AlignRight));
                    at.makeRoom(height);
                    drawText(p, b.left, font, 0, at.y, half, Qt::AlignLeft);
                    drawText(p, b.right, font, half, at.y, half, Qt::AlignRight);
                    at.y += height;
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
    const QByteArray pdf = buildOrderProtocolPdf(
        buildOrderProtocolPage(shopName, title, customer, order, today), title);
    return core::writeBytesToAppDirectory(directories, orderProtocolFileName(kind, order.number),
                                          pdf);
}

}  // namespace korvina::orders
