#include "app/platform/pdf_engine.h"

#include "app/platform/app_error.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>

namespace korvina {

struct PdfReader::Impl {
    QByteArray bytes;
    QBuffer buffer;
    QPdfDocument document;
};

PdfReader::PdfReader(const QByteArray& pdf) : m_impl(new Impl) {
    m_impl->bytes = pdf;
    m_impl->buffer.setData(m_impl->bytes);
    m_impl->buffer.open(QIODevice::ReadOnly);
    m_impl->document.load(&m_impl->buffer);
    if (m_impl->document.status() != QPdfDocument::Status::Ready) {
        delete m_impl;
        throw AppError(QStringLiteral("Nie udało się odczytać dokumentu PDF."),
                       QStringLiteral("pdf load failed"));
    }
}

PdfReader::~PdfReader() {
    delete m_impl;
}

int PdfReader::pageCount() const {
    return m_impl->document.pageCount();
}

QSizeF PdfReader::pageSizePoints(int page) const {
    return m_impl->document.pagePointSize(page);
}

QImage PdfReader::renderPage(int page, int dpi) const {
    const QSizeF points = pageSizePoints(page);
    const QSize pixels((points * dpi / 72.0).toSize());
    return m_impl->document.render(page, pixels);
}

QString PdfReader::pageText(int page) const {
    return m_impl->document.getAllText(page).text();
}

}  // namespace korvina
