#pragma once

#include "app/invoices/output/invoice_pdf_content.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace korvina::invoices {

// Where the flow put the content: the page count, the page (from 1) each block ends on, and
// the room between header and footer, in points from the top of the page.
struct InvoicePdfPlan {
    int pageCount = 0;
    QList<int> blockPages{};
    double contentTop = 0;
    double contentBottom = 0;
};

// Flows the blocks over A4 pages, each with the header at the top and the footer with
// "n/N" at the foot, and returns the PDF file. Text is set in `fontFamily` (the embedded
// font); a paragraph breaks between its lines, a table between its rows, repeating its header
// row, and two columns or the transfer code move whole to the next page when they do not fit.
// Throws AppError when the PDF cannot be painted.
[[nodiscard]] QByteArray paintInvoicePdf(const InvoicePdfHeader& header,
                                         const QList<InvoicePdfBlock>& blocks, const QString& title,
                                         const QString& fontFamily);
// The same flow, measured only.
[[nodiscard]] InvoicePdfPlan planInvoicePdf(const InvoicePdfHeader& header,
                                            const QList<InvoicePdfBlock>& blocks,
                                            const QString& fontFamily);

}  // namespace korvina::invoices
