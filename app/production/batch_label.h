#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace korvina {
class PdfPrinter;
}

namespace korvina::production {

inline const QString kBatchLabelJobName = QStringLiteral("Korvina-partia");

// The batch label as one 50 × 50 mm PDF page: "Korvina / <code>", the QR code of the batch
// (level L, 24 mm, 12 pt of white around it), "<order label> / <n> szt." and
// "Centrum produkcji / Partie i QR". Throws AppError when an id is no identifier.
[[nodiscard]] QByteArray buildBatchLabelPdf(const QString& companyId, const QString& batchId,
                                            const QString& code, const QString& orderLabel,
                                            qint64 pieces);

// Hands the label to the print dialog as "Korvina-partia" on 50 × 50 mm paper without
// margins, so it comes out at 100 % like the order label. Cancelling is no failure.
QCoro::Task<void> printBatchLabel(PdfPrinter& printer, QByteArray label);

}  // namespace korvina::production
