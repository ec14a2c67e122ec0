#include "app/invoices/output/invoice_pdf_files.h"

#include "app/core/app_files.h"
#include "app/core/file_names.h"
#include "app/invoices/ksef_files.h"
#include "app/invoices/output/invoice_pdf.h"
#include "app/invoices/output/invoice_pdf_content.h"
#include "app/platform/pdf_printer.h"
#include "app/platform/share_service.h"

#include <QPageLayout>

namespace korvina::invoices {

QString invoicePdfFileName(const InvoiceDocument& document) {
    const QString stem =
        document.number.isEmpty() ? QStringLiteral("szkic_") + document.id : document.number;
    return core::sanitizeFileName(stem) + QStringLiteral(".pdf");
}

QString sharedInvoicePdfFileName(const QString& documentId) {
    return QStringLiteral("korvina-") + core::sanitizeFileName(documentId) + QStringLiteral(".pdf");
}

QString invoicePrintJobName(const InvoiceDocument& document) {
    return document.number.isEmpty() ? QStringLiteral("Szkic") : document.number;
}

QCoro::Task<QString> saveInvoicePdfToAppDirectory(const StandardDirectories& directories,
                                                  InvoiceDocument document, QDate today) {
    QCoro::Task<QByteArray> building = buildInvoicePdf(document, today);
    const QByteArray pdf = co_await std::move(building);
    co_return core::writeBytesToAppDirectory(directories, invoicePdfFileName(document), pdf);
}

QCoro::Task<void> printInvoice(PdfPrinter& printer, InvoiceDocument document, QDate today) {
    QCoro::Task<QByteArray> building = buildInvoicePdf(document, today);
    QByteArray pdf = co_await std::move(building);
    // An invalid layout: the same bytes whatever paper the dialog asks for.
    QCoro::Task<bool> printing =
        printer.printPdf(std::move(pdf), invoicePrintJobName(document), QPageLayout());
    (void)co_await std::move(printing);
}

QCoro::Task<void> shareInvoicePdf(ShareService& share, QString tempRoot, InvoiceDocument document,
                                  QDate today) {
    QCoro::Task<QByteArray> building = buildInvoicePdf(document, today);
    const QByteArray pdf = co_await std::move(building);
    const QString path = writePrivateTempFile(tempRoot, sharedInvoicePdfFileName(document.id), pdf);
    QCoro::Task<void> sharing =
        share.shareFiles({path}, invoiceKindTitle(document) + QLatin1Char(' ') + document.number);
    co_await std::move(sharing);
}

}  // namespace korvina::invoices
