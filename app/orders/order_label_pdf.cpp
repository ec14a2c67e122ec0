#include "app/orders/order_label_pdf.h"

#include "app/orders/order_qr.h"
#include "app/platform/app_error.h"
#include "app/platform/pdf_engine.h"
#include "app/platform/qr_code.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

namespace korvina::orders {

namespace {

constexpr double kGapPoints = 2.0;

}  // namespace

QByteArray buildOrderLabelPdf(const core::Order& order, const QString& companyId) {
    const QrCode code = encodeQrCode(buildOrderQrPayload(companyId, order.id));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        ui::setUpLabelWriter(writer, order.number);
        QPainter painter;
        if (!painter.begin(&writer)) {
            throw AppError(QStringLiteral("Nie udało się przygotować etykiety."),
                           QStringLiteral("label pdf painter"));
        }
        painter.setPen(Qt::black);
        const double width = ui::kLabelContentPoints;
        double top = 0;
        top += ui::drawFittedLabelLine(painter, QStringLiteral("Korvina"), ui::labelFont(7), top,
                                       width);
        top += kGapPoints;
        top += ui::drawFittedLabelLine(painter, order.number, ui::labelFont(9), top, width);
        top += kGapPoints;
        const double box = kLabelQrPoints + 2 * kLabelQrPaddingPoints;
        const QRectF boxRect((width - box) / 2, top, box, box);
        painter.fillRect(boxRect, Qt::white);
        paintQrCode(painter,
                    boxRect.adjusted(kLabelQrPaddingPoints, kLabelQrPaddingPoints,
                                     -kLabelQrPaddingPoints, -kLabelQrPaddingPoints),
                    code);
        top += box;
        ui::drawFittedLabelLine(painter, QStringLiteral("Zlecenia / Skanuj QR"), ui::labelFont(6),
                                top, width);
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
