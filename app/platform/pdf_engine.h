#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

namespace korvina {

// PDF reading on Qt Pdf (PDFium inside). Throws AppError when the bytes are not a PDF.
class PdfReader {
public:
    explicit PdfReader(const QByteArray& pdf);
    ~PdfReader();
    PdfReader(const PdfReader&) = delete;
    PdfReader& operator=(const PdfReader&) = delete;

    [[nodiscard]] int pageCount() const;
    // Page size in points (1/72 inch).
    [[nodiscard]] QSizeF pageSizePoints(int page) const;
    [[nodiscard]] QImage renderPage(int page, int dpi) const;
    [[nodiscard]] QString pageText(int page) const;

private:
    struct Impl;
    Impl* m_impl;
};

}  // namespace korvina
