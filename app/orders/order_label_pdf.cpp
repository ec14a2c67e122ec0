#include "app/orders/order_label_pdf.h"

#include "app/orders/order_qr.h"
#include "app/platform/app_error.h"
#include "app/platform/pdf_engine.h"
#include "app/platform/qr_code.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace korvina::orders {

namespace {

constexpr double kGapPoints = 2.0;

QFont labelFont(double points) {
    QFont font;
    // The label's font; DejaVu (always installed) stands in where Noto Sans is missing.
    font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
    font.setBold(true);
    font.setPointSizeF(points);
    return font;
}

// Draws one centred line at `top` and returns the height it took.
double centredLine(QPainter& painter, const QString& text, QFont font, double top, double width) {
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

}  // namespace

QPageLayout orderLabelPageLayout() {
    return QPageLayout(QPageSize(QSizeF(50, 50), QPageSize::Millimeter), QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QByteArray buildOrderLabelPdf(const core::Order& order, const QString& companyId) {
    const QrCode code = encodeQrCode(buildOrderQrPayload(companyId, order.id));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Korvina"));
        writer.setTitle(order.number);
        // One unit is one point.
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(50, 50), QPageSize::Millimeter),
                                         QPageLayout::Portrait, QMarginsF(2, 2, 2, 2),
                                         QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer)) {
            throw AppError(QStringLiteral("Nie udało się przygotować etykiety."),
                           QStringLiteral("label pdf painter"));
        }
        painter.setPen(Qt::black);
        const double width = kLabelPagePoints - 2 * kLabelMarginPoints;
        double top = 0;
        top += centredLine(painter, QStringLiteral("Korvina"), labelFont(7), top, width);
        top += kGapPoints;
        top += centredLine(painter, order.number, labelFont(9), top, width);
        top += kGapPoints;
        const double box = kLabelQrPoints + 2 * kLabelQrPaddingPoints;
        const QRectF boxRect((width - box) / 2, top, box, box);
        painter.fillRect(boxRect, Qt::white);
        paintQrCode(painter,
                    boxRect.adjusted(kLabelQrPaddingPoints, kLabelQrPaddingPoints,
                                     -kLabelQrPaddingPoints, -kLabelQrPaddingPoints),
                    code);
        top += box;
        centredLine(painter, QStringLiteral("Zlecenia / Skanuj QR"), labelFont(6), top, width);
        painter.end();
    }
    return bytes;
}

QByteArray renderPdfPagePng(const QByteArray& pdf, int dpi) {
    const PdfReader reader(pdf);
    if (reader.pageCount() < 1) {
        throw AppError(QStringLiteral("Nie udało się odczytać dokumentu PDF."),
                       QStringLiteral("pdf without pages"));
    }
    QImage page = reader.renderPage(0, dpi);
    // Transparent parts of the page print as white on label printers.
    QImage flat(page.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(0, 0, page);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!flat.save(&buffer, "PNG")) {
        throw AppError(QStringLiteral("Nie udało się przygotować etykiety."),
                       QStringLiteral("png encode"));
    }
    return png;
}

}  // namespace korvina::orders
