// Saving, printing and sharing the invoice PDF: the same bytes, safe names, and a shared file
// in a folder only this user can read.
#include "app/invoices/output/invoice_pdf_files.h"

#include "app/invoices/output/invoice_pdf.h"
#include "tests/invoice_pdf/invoice_pdf_test_support.h"
#include "tests/support/fake_platform.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(InvoicePdfFiles, printSaveAndShareHandOverTheDocumentsPdf) {
    InvoiceDocument d = pdfTestInvoice();
    const QByteArray pdf = writeInvoicePdf(d, kToday);

    test::FakePdfPrinter printer;
    test::waitFor(printInvoice(printer, d, kToday));
    ASSERT_EQ(printer.printed.size(), 1);
    EXPECT_EQ(printer.printed[0].size(), pdf.size());
    EXPECT_EQ(printer.jobNames, QStringList{d.number});

    test::FakeDirectories directories;
    const QString saved = test::waitFor(saveInvoicePdfToAppDirectory(directories, d, kToday));
    EXPECT_EQ(QFileInfo(saved).fileName(), invoicePdfFileName(d));
    EXPECT_TRUE(readAll(saved).startsWith("%PDF"));

    // An id from the data that tries to leave the temporary folder stays a plain name inside
    // a private folder of its own.
    d.id = QStringLiteral("../../x");
    QTemporaryDir temp;
    test::FakeShareService share;
    test::waitFor(shareInvoicePdf(share, temp.path(), d, kToday));
    ASSERT_EQ(share.sharedFiles.size(), 1);
    const QFileInfo shared(share.sharedFiles[0].value(0));
    EXPECT_EQ(shared.fileName(), "korvina-______x.pdf");
    EXPECT_EQ(QFileInfo(shared.absolutePath()).absolutePath(), QDir(temp.path()).absolutePath());
    EXPECT_EQ(QFile::permissions(shared.absolutePath()) &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions{});
    EXPECT_TRUE(readAll(shared.filePath()).startsWith("%PDF"));
    EXPECT_EQ(share.subjects, QStringList{QStringLiteral("Faktura VAT ") + d.number});
}

}  // namespace
}  // namespace korvina::invoices
