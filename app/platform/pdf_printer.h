#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QString>

#include <qcoro/qcorotask.h>

namespace korvina {

// Prints a PDF document's pages; false when the user cancelled the print dialog. A valid
// `pageLayout` sets the paper (a label's size, no margins); an invalid one keeps the printer's.
class PdfPrinter {
public:
    virtual ~PdfPrinter() = default;
    virtual QCoro::Task<bool> printPdf(QByteArray pdf, QString jobName, QPageLayout pageLayout) = 0;
};

}  // namespace korvina
