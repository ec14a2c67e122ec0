/*
 * Turns a batch into a one-page PDF label and hands finished label bytes to the printer. The
 * builder encodes the QR text, then draws from top to bottom, moving a running `top` offset down
 * by the height of what it has just drawn. Building and printing share no state: the byte array is
 * all that passes between them.
 */
#include "app/production/batch_label.h"

#include "app/platform/app_error.h"
#include "app/platform/pdf_printer.h"
#include "app/platform/qr_code.h"
#include "app/production/batch_codes.h"
#include "app/ui/label_page.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

namespace korvina::production {

namespace {
constexpr double kGapPoints = 2.0;
}

QByteArray buildBatchLabelPdf(const QString& companyId, const QString& batchId, const QString& code,
                              const QString& orderLabel, qint64 pieces) {
    // An id that is no identifier throws here, before any PDF output is begun.
    const QrCode qr = encodeQrCode(buildBatchQrPayload(companyId, batchId), QrErrorCorrection::Low);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends painter and writer before `bytes` is returned. The painter is
        // declared after its writer, so it is destroyed first, also when an exception leaves the
        // block.
        QPdfWriter writer(&buffer);
        ui::setUpLabelWriter(writer, code);
        QPainter painter;
        if (!painter.begin(&writer))
            throw AppError(QStringLiteral("Nie udało się przygotować etykiety."),
                           QStringLiteral("batch label painter"));
        painter.setPen(Qt::black);
        const double width = ui::kLabelContentPoints;
        double top = 0;
        top += ui::drawFittedLabelLine(painter, QStringLiteral("Korvina / ") + code,
                                       ui::shippedLabelFont(9), top, width);
        // The box is the code plus padding on both sides; adjusted() below takes the same padding
        // off again to place the code in the middle of the white.
        const double box = ui::kLabelQrPoints + 2 * ui::kLabelQrPaddingPoints;
        const QRectF boxRect((width - box) / 2, top, box, box);
        painter.fillRect(boxRect, Qt::white);
        paintQrCode(painter,
                    boxRect.adjusted(ui::kLabelQrPaddingPoints, ui::kLabelQrPaddingPoints,
                                     -ui::kLabelQrPaddingPoints, -ui::kLabelQrPaddingPoints),
                    qr);
        top += box;
        top += ui::drawFittedLabelLine(
            painter,
            orderLabel + QStringLiteral(" / ") + QString::number(pieces) + QStringLiteral(" szt."),
            ui::shippedLabelFont(8), top, width);
        top += kGapPoints;
        ui::drawFittedLabelLine(painter, QStringLiteral("Centrum produkcji / Partie i QR"),
                                ui::shippedLabelFont(6), top, width);
        painter.end();
    }
    return bytes;
}

QCoro::Task<void> printBatchLabel(PdfPrinter& printer, QByteArray label) {
    // The task's bool is awaited but dropped, so callers learn of a failure only through an
    // exception.
    QCoro::Task<bool> printing =
        printer.printPdf(std::move(label), kBatchLabelJobName, ui::labelPrintPageLayout());
    co_await std::move(printing);
}

}  // namespace korvina::production
