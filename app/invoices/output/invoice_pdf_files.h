#pragma once

#include "app/invoices/invoice_document.h"

#include <QDate>
#include <QString>

#include <qcoro/qcorotask.h>

namespace korvina {
class PdfPrinter;
class ShareService;
class StandardDirectories;
}  // namespace korvina

namespace korvina::invoices {

// The number, or "szkic_" and the id without one, every character outside a-z, A-Z, 0-9,
// "_" and "-" as "_", then ".pdf".
[[nodiscard]] QString invoicePdfFileName(const InvoiceDocument& document);
// "korvina-" and the id made safe the same way, then ".pdf": an id from the data can never
// name a path.
[[nodiscard]] QString sharedInvoicePdfFileName(const QString& documentId);
// "Szkic" for a document without a number.
[[nodiscard]] QString invoicePrintJobName(const InvoiceDocument& document);

// Writes the document's PDF into the program's private folder and gives the file's path.
// Unguarded: the screen runs it inside its one busy guard.
[[nodiscard]] QCoro::Task<QString> saveInvoicePdfToAppDirectory(
    const StandardDirectories& directories, InvoiceDocument document, QDate today);
// Opens the print dialog for the document's PDF; the job is named invoicePrintJobName.
[[nodiscard]] QCoro::Task<void> printInvoice(PdfPrinter& printer, InvoiceDocument document,
                                             QDate today);
// Writes the PDF as sharedInvoicePdfFileName into a private folder of its own under
// `tempRoot` and hands it to the share sheet with the kind title and the number as caption.
[[nodiscard]] QCoro::Task<void> shareInvoicePdf(ShareService& share, QString tempRoot,
                                                InvoiceDocument document, QDate today);

}  // namespace korvina::invoices
