#pragma once

#include "app/invoices/invoice_document.h"
#include "app/invoices/output/invoice_pdf_layout.h"

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace korvina::invoices {

// The document as the bytes of a PDF file: A4 pages with the header and footer on each, the
// embedded Noto Sans font and the payment code where the document has one. Runs on a worker
// thread and resumes on the caller's; the document is only read. `today` decides whether the
// status is "Po terminie". Throws AppError for a logo that is no PNG or JPEG, an unreadable
// date, a missing font or a PLN conversion out of range, base::JsonError for unreadable lines
// or payments; no partial file is produced.
[[nodiscard]] QCoro::Task<QByteArray> buildInvoicePdf(InvoiceDocument document, QDate today);

// The same on the calling thread: the worker's body, and the benchmark's.
[[nodiscard]] QByteArray writeInvoicePdf(const InvoiceDocument& document, const QDate& today);

// Registers the TrueType font at `path` with the application once and returns its family.
// Throws AppError("Nie udało się wczytać czcionki dokumentu PDF.") when the file is missing or
// holds no font.
[[nodiscard]] QString loadInvoicePdfFont(const QString& path = kInvoicePdfFontResource);

// Every page of a PDF as an image at `dpi`, on white (the preview shows these). Runs on a
// worker thread. Throws AppError when the bytes are no PDF.
[[nodiscard]] QCoro::Task<QList<QImage>> renderInvoicePdfPages(QByteArray pdf, int dpi);
// The same on the calling thread.
[[nodiscard]] QList<QImage> renderPdfPagesOnWhite(const QByteArray& pdf, int dpi);

}  // namespace korvina::invoices
