#include "app/invoices/output/invoice_pdf_painter.h"

#include "app/platform/app_error.h"
#include "app/platform/qr_code.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <numeric>

namespace korvina::invoices {

namespace {

using Layout = InvoicePdfLayout;

// One pass over the content. Without a painter it only measures, which tells the page count
// the footers of the painting pass print.
class PageFlow {
public:
    PageFlow(QPdfWriter& writer, QPainter* painter, const InvoicePdfHeader& header,
             const QString& family, int pageCount)
        : m_writer(writer),
          m_painter(painter),
          m_header(header),
          m_family(family),
          m_pageCount(pageCount) {}

    InvoicePdfPlan run(const QList<InvoicePdfBlock>& blocks) {
        // Every page has the same header and footer, so the room between them is fixed.
        m_headerRow = headerRowHeight();
        m_contentTop = Layout::margin + m_headerRow + Layout::ruleGapAbove + Layout::ruleThickness +
                       Layout::ruleGapBelow;
        m_footerTop = Layout::pageHeight - Layout::margin - lineHeight(Layout::footerNoteSize) -
                      lineHeight(Layout::footerPageSize);
        m_contentBottom = m_footerTop - Layout::footerGapAbove;
        startPage();
        for (const InvoicePdfBlock& block : blocks) {
            std::visit([this](const auto& b) { place(b); }, block);
            m_blockPages.append(m_page);
        }
        return InvoicePdfPlan{.pageCount = m_page,
                              .blockPages = m_blockPages,
                              .contentTop = m_contentTop,
                              .contentBottom = m_contentBottom};
    }

private:
    QFont font(double size) const {
        QFont f(m_family);
        f.setPointSizeF(size);
        // Unhinted metrics are the ones the PDF keeps; the one face also serves as bold, so
        // Qt must not make up a heavier one.
        f.setHintingPreference(QFont::PreferNoHinting);
        f.setStyleStrategy(QFont::PreferOutline);
        f.setWeight(QFont::Normal);
        return f;
    }
    QFontMetricsF metrics(double size) const { return QFontMetricsF(font(size), &m_writer); }
    double lineHeight(double size) const { return metrics(size).lineSpacing(); }
    double advance(const QString& text, double size) const {
        return metrics(size).horizontalAdvance(text);
    }

    // The lines `text` takes in `width`: at word boundaries, inside a word only when it is
    // wider than the whole width.
    QStringList wrap(const QString& text, double size, double width) const {
        QStringList lines;
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        for (const QString& piece : text.split(QLatin1Char('\n'))) {
            QTextLayout layout(piece, font(size), &m_writer);
            layout.setTextOption(option);
            layout.beginLayout();
            bool any = false;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                QString part = piece.mid(line.textStart(), line.textLength());
                while (part.endsWith(QLatin1Char(' '))) part.chop(1);
                lines.append(part);
                any = true;
            }
            layout.endLayout();
            if (!any) lines.append(QString());
        }
        return lines;
    }

    // Draws lines from `top` within [x, x + width]; returns the height they took.
    double drawLines(const QStringList& lines, double size, const QColor& colour, double x,
                     double top, double width, Qt::Alignment align = Qt::AlignLeft) const {
        const QFontMetricsF m = metrics(size);
        if (m_painter) {
            m_painter->setFont(font(size));
            m_painter->setPen(colour);
            double y = top;
            for (const QString& line : lines) {
                double left = x;
                if (align & Qt::AlignRight) left = x + width - m.horizontalAdvance(line);
                if (align & Qt::AlignHCenter) left = x + (width - m.horizontalAdvance(line)) / 2;
                m_painter->drawText(QPointF(left, y + m.ascent()), line);
                y += m.lineSpacing();
            }
        }
        return lines.size() * m.lineSpacing();
    }

    // The header row: the logo or the seller's name, and the mark and number on the right.
    double headerRowHeight() const {
        const double right =
            lineHeight(Layout::headerMarkSize) + lineHeight(Layout::headerNumberSize);
        return std::max(leftHeaderSize().height(), right);
    }
    QSizeF leftHeaderSize() const {
        if (!m_header.logo.isNull()) {
            return QSizeF(m_header.logo.size())
                .scaled(Layout::logoWidth, Layout::logoHeight, Qt::KeepAspectRatio);
        }
        const QStringList name =
            wrap(m_header.sellerName, Layout::headerNameSize, Layout::headerNameWidth);
        return QSizeF(Layout::headerNameWidth, name.size() * lineHeight(Layout::headerNameSize));
    }

    double remaining() const { return m_contentBottom - m_y; }

    void startPage() {
        ++m_page;
        m_y = m_contentTop;
        if (!m_painter) return;
        const double x = Layout::margin;
        const double top = Layout::margin;
        const double row = m_headerRow;
        const QSizeF left = leftHeaderSize();
        if (!m_header.logo.isNull()) {
            m_painter->drawImage(QRectF(QPointF(x, top + (row - left.height()) / 2), left),
                                 m_header.logo);
        } else {
            drawLines(wrap(m_header.sellerName, Layout::headerNameSize, Layout::headerNameWidth),
                      Layout::headerNameSize, Qt::black, x, top + (row - left.height()) / 2,
                      Layout::headerNameWidth);
        }
        const double rightHeight =
            lineHeight(Layout::headerMarkSize) + lineHeight(Layout::headerNumberSize);
        double y = top + (row - rightHeight) / 2;
        y += drawLines({m_header.mark}, Layout::headerMarkSize, Qt::black, x, y,
                       Layout::contentWidth, Qt::AlignRight);
        drawLines({m_header.number}, Layout::headerNumberSize, Qt::black, x, y,
                  Layout::contentWidth, Qt::AlignRight);
        m_painter->fillRect(QRectF(x, top + row + Layout::ruleGapAbove, Layout::contentWidth,
                                   Layout::ruleThickness),
                            Layout::ruleColour());

        const QStringList footer = invoicePdfFooter(m_page, m_pageCount);
        const double footerY = m_footerTop;
        drawLines({footer.at(0)}, Layout::footerNoteSize, Qt::black, x, footerY,
                  Layout::contentWidth);
        drawLines({footer.at(1)}, Layout::footerPageSize, Qt::black, x,
                  footerY + lineHeight(Layout::footerNoteSize), Layout::contentWidth);
    }

    void breakPage() {
        if (m_painter) m_writer.newPage();
        startPage();
    }

    // A new page when `height` does not fit, unless the page is still empty.
    void ensure(double height) {
        if (height > remaining() && m_y > m_contentTop) breakPage();
    }

    void place(const PdfParagraph& p) {
        const double h = lineHeight(p.size);
        for (const QString& line : wrap(p.text, p.size, Layout::contentWidth)) {
            ensure(h);
            m_y += drawLines({line}, p.size, p.colour, Layout::margin, m_y, Layout::contentWidth);
        }
    }

    void place(const PdfGap& gap) { m_y += gap.height; }

    void place(const PdfSpaceGuard& guard) {
        if (remaining() < guard.height) breakPage();
    }

    void place(const PdfColumns& c) {
        const double width = (Layout::contentWidth - Layout::partiesGap) / 2;
        const auto wrapAll = [&](const QStringList& entries) {
            QStringList lines;
            for (const QString& entry : entries) lines += wrap(entry, Layout::textSize, width);
            return lines;
        };
        const QStringList left = wrapAll(c.left);
        const QStringList right = wrapAll(c.right);
        ensure(std::max(left.size(), right.size()) * lineHeight(Layout::textSize));
        const double a = drawLines(left, Layout::textSize, Qt::black, Layout::margin, m_y, width);
        const double b = drawLines(right, Layout::textSize, Qt::black,
                                   Layout::margin + width + Layout::partiesGap, m_y, width);
        m_y += std::max(a, b);
    }

    // The narrowest width that sets a header in two lines at most: a bilingual header
    // ("Jm. / Unit") then breaks once instead of word by word.
    double twoLineWidth(const QString& header, double size) const {
        const QStringList words = header.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        double best = advance(header, size);
        for (qsizetype k = 1; k < words.size(); ++k) {
            const double first = advance(words.mid(0, k).join(QLatin1Char(' ')), size);
            const double second = advance(words.mid(k).join(QLatin1Char(' ')), size);
            best = std::min(best, std::max(first, second));
        }
        return best;
    }

    // Each column's need: its widest body cell and its header in at most two lines.
    QList<double> columnWidths(const PdfTable& t, double headerSize) const {
        QList<double> need;
        for (qsizetype i = 0; i < t.headers.size(); ++i) {
            double widest = twoLineWidth(t.headers.at(i), headerSize);
            for (const QStringList& row : t.rows) {
                if (i < row.size()) widest = std::max(widest, advance(row.at(i), t.bodySize));
            }
            need.append(widest + 2 * Layout::cellPadding + Layout::tableLine);
        }
        if (need.isEmpty()) return need;
        const double width = Layout::contentWidth;
        if (t.firstColumnFlexible) {
            const double others = std::accumulate(need.begin() + 1, need.end(), 0.0);
            const double minFlexible = width * Layout::minFlexibleShare;
            const double scale = others > width - minFlexible ? (width - minFlexible) / others : 1;
            for (qsizetype i = 1; i < need.size(); ++i) need[i] *= scale;
            need[0] = width - others * scale;
        } else {
            const double total = std::accumulate(need.begin(), need.end(), 0.0);
            for (double& w : need) w *= width / total;
        }
        return need;
    }

    struct Row {
        QList<QStringList> cells;
        double height = 0;
    };

    Row layoutRow(const QStringList& texts, const QList<double>& widths, double size) const {
        Row row;
        qsizetype most = 1;
        for (qsizetype i = 0; i < widths.size(); ++i) {
            const QString text = i < texts.size() ? texts.at(i) : QString();
            row.cells.append(wrap(text, size, widths.at(i) - 2 * Layout::cellPadding));
            most = std::max(most, row.cells.last().size());
        }
        row.height = most * lineHeight(size) + 2 * Layout::cellPadding;
        return row;
    }

    void drawRow(const Row& row, const QList<double>& widths, double size, bool header,
                 const PdfTable& t) {
        if (m_painter) {
            const bool dark = header && t.style == PdfTableStyle::Lines;
            double x = Layout::margin;
            for (qsizetype i = 0; i < widths.size(); ++i) {
                const QRectF cell(x, m_y, widths.at(i), row.height);
                if (dark) m_painter->fillRect(cell, Layout::linesHeaderBackground());
                m_painter->setPen(QPen(Qt::black, Layout::tableLine));
                m_painter->setBrush(Qt::NoBrush);
                m_painter->drawRect(cell);
                drawLines(row.cells.at(i), size, dark ? Qt::white : Qt::black,
                          x + Layout::cellPadding, m_y + Layout::cellPadding,
                          widths.at(i) - 2 * Layout::cellPadding,
                          header ? Qt::AlignHCenter : Qt::AlignLeft);
                x += widths.at(i);
            }
        }
        m_y += row.height;
    }

    void place(const PdfTable& t) {
        const double headerSize =
            t.style == PdfTableStyle::Lines ? Layout::linesTableSize : Layout::textSize;
        const QList<double> widths = columnWidths(t, headerSize);
        const Row header = layoutRow(t.headers, widths, headerSize);
        QList<Row> rows;
        for (const QStringList& texts : t.rows) rows.append(layoutRow(texts, widths, t.bodySize));
        ensure(header.height + (rows.isEmpty() ? 0 : rows.first().height));
        drawRow(header, widths, headerSize, true, t);
        for (const Row& row : rows) {
            if (row.height > remaining()) {
                breakPage();
                drawRow(header, widths, headerSize, true, t);
            }
            drawRow(row, widths, t.bodySize, false, t);
        }
    }

    void place(const PdfTransferCode& c) {
        const double box = Layout::qrSide + 2 * Layout::qrBorder;
        const double textX = Layout::margin + box + Layout::qrTextGap;
        const double textWidth = Layout::contentWidth - box - Layout::qrTextGap;
        QStringList lines;
        for (const QString& line : c.lines) lines += wrap(line, Layout::textSize, textWidth);
        const double textHeight = lines.size() * lineHeight(Layout::textSize);
        const double row = std::max(box, textHeight);
        ensure(row);
        if (m_painter) {
            const QRectF square(Layout::margin, m_y + (row - box) / 2, box, box);
            m_painter->fillRect(square, Qt::white);
            paintQrCode(*m_painter,
                        square.adjusted(Layout::qrBorder, Layout::qrBorder, -Layout::qrBorder,
                                        -Layout::qrBorder),
                        encodeQrCode(c.code, QrErrorCorrection::Low));
        }
        drawLines(lines, Layout::textSize, Qt::black, textX, m_y + (row - textHeight) / 2,
                  textWidth);
        m_y += row;
    }

    QPdfWriter& m_writer;
    QPainter* m_painter;
    const InvoicePdfHeader& m_header;
    QString m_family;
    int m_pageCount;
    int m_page = 0;
    double m_y = 0;
    double m_headerRow = 0;
    double m_contentTop = 0;
    double m_footerTop = 0;
    double m_contentBottom = 0;
    QList<int> m_blockPages;
};

void setUpWriter(QPdfWriter& writer) {
    // One unit is one point; the margins are the layout's own.
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Point));
}

}  // namespace

QByteArray paintInvoicePdf(const InvoicePdfHeader& header, const QList<InvoicePdfBlock>& blocks,
                           const QString& title, const QString& fontFamily) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        setUpWriter(writer);
        writer.setCreator(QStringLiteral("Korvina"));
        writer.setTitle(title);
        const int pageCount =
            PageFlow(writer, nullptr, header, fontFamily, 0).run(blocks).pageCount;
        QPainter painter;
        if (!painter.begin(&writer)) {
            throw AppError(QStringLiteral("Nie udało się utworzyć dokumentu PDF."),
                           QStringLiteral("invoice pdf painter"));
        }
        PageFlow(writer, &painter, header, fontFamily, pageCount).run(blocks);
        painter.end();
    }
    return bytes;
}

InvoicePdfPlan planInvoicePdf(const InvoicePdfHeader& header, const QList<InvoicePdfBlock>& blocks,
                              const QString& fontFamily) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    setUpWriter(writer);
    return PageFlow(writer, nullptr, header, fontFamily, 0).run(blocks);
}

}  // namespace korvina::invoices
