#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace korvina {

// Prints a PDF document's pages; false when the user cancelled the print dialog.
class PdfPrinter {
public:
    virtual ~PdfPrinter() = default;
    virtual QCoro::Task<bool> printPdf(QByteArray pdf, QString jobName) = 0;
};

}  // namespace korvina
