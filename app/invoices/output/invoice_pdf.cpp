#include "app/invoices/output/invoice_pdf.h"

#include "app/invoices/output/invoice_pdf_content.h"
#include "app/invoices/output/invoice_pdf_painter.h"
#include "app/platform/app_error.h"
#include "app/platform/pdf_engine.h"

#include <QFile>
#include <QFontDatabase>
#include <QFuture>
#include <QHash>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <exception>
#include <mutex>
#include <optional>

namespace korvina::invoices {

namespace {

template <typename T>
struct WorkerOutcome {
    std::optional<T> value;
    std::exception_ptr error;
};

// Runs `job` on the thread pool and resumes with its result on the awaiting thread, where
// its failure is rethrown.
template <typename T, typename Job>
QCoro::Task<T> onWorker(Job job) {
    QFuture<WorkerOutcome<T>> future = QtConcurrent::run([job = std::move(job)] {
        WorkerOutcome<T> outcome;
        try {
            outcome.value.emplace(job());
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    });
    WorkerOutcome<T> outcome = co_await future;
    if (outcome.error) std::rethrow_exception(outcome.error);
    co_return std::move(*outcome.value);
}

}  // namespace

QString loadInvoicePdfFont(const QString& path) {
    // Builds may run side by side on workers; each font file is registered once.
    static std::mutex mutex;
    static QHash<QString, QString> families;
    const std::lock_guard lock(mutex);
    if (const auto known = families.constFind(path); known != families.constEnd()) return *known;
    QFile file(path);
    const int id = file.open(QIODevice::ReadOnly)
                       ? QFontDatabase::addApplicationFontFromData(file.readAll())
                       : -1;
    const QStringList loaded = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (loaded.isEmpty()) {
        throw AppError(
            QStringLiteral("Nie udało się wczytać czcionki dokumentu PDF."),
            QStringLiteral("invoice pdf font: ") + path + QStringLiteral(" ") + file.errorString());
    }
    families.insert(path, loaded.first());
    return loaded.first();
}

QByteArray writeInvoicePdf(const InvoiceDocument& document, const QDate& today) {
    const QString family = loadInvoicePdfFont();
    const InvoicePdfHeader header = invoicePdfHeader(document);
    const QList<InvoicePdfBlock> blocks = invoicePdfContent(document, today);
    return paintInvoicePdf(header, blocks,
                           invoicePdfTitle(document) + QLatin1Char(' ') + document.number, family);
}

QCoro::Task<QByteArray> buildInvoicePdf(InvoiceDocument document, QDate today) {
    QCoro::Task<QByteArray> job = onWorker<QByteArray>(
        [document = std::move(document), today] { return writeInvoicePdf(document, today); });
    co_return co_await std::move(job);
}

QList<QImage> renderPdfPagesOnWhite(const QByteArray& pdf, int dpi) {
    const PdfReader reader(pdf);
    QList<QImage> pages;
    for (int page = 0; page < reader.pageCount(); ++page) {
        // PDFium leaves the paper transparent.
        const QImage rendered = reader.renderPage(page, dpi);
        QImage flat(rendered.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, rendered);
        painter.end();
        pages.append(flat);
    }
    return pages;
}

QCoro::Task<QList<QImage>> renderInvoicePdfPages(QByteArray pdf, int dpi) {
    QCoro::Task<QList<QImage>> job = onWorker<QList<QImage>>(
        [pdf = std::move(pdf), dpi] { return renderPdfPagesOnWhite(pdf, dpi); });
    co_return co_await std::move(job);
}

}  // namespace korvina::invoices
