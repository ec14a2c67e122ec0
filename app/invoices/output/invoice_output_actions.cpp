#include "app/invoices/output/invoice_output_actions.h"

#include "app/core/app_files.h"
#include "app/core/file_names.h"
#include "app/invoices/invoice_list.h"
#include "app/invoices/output/fa3_export_check.h"
#include "app/invoices/output/fa3_xml_writer.h"
#include "app/invoices/output/invoice_csv_export.h"
#include "app/invoices/output/invoice_pdf.h"
#include "app/invoices/output/invoice_pdf_content.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "app/platform/pdf_printer.h"
#include "app/platform/share_service.h"
#include "app/platform/standard_directories.h"

#include <QDir>
#include <QHash>
#include <QTemporaryDir>

#include <memory>

namespace korvina::invoices {

QString invoicePdfName(const InvoiceDocument& document) {
    const QString base =
        document.number.isEmpty() ? QStringLiteral("szkic_") + document.id : document.number;
    return core::sanitizeFileName(base) + QStringLiteral(".pdf");
}

QCoro::Task<QString> writeInvoicePdfFile(InvoiceDocument document,
                                         const StandardDirectories& directories, QDate today) {
    QCoro::Task<QByteArray> building = buildInvoicePdf(document, today);
    const QByteArray pdf = co_await std::move(building);
    co_return core::writeBytesToAppDirectory(directories, invoicePdfName(document), pdf);
}

QCoro::Task<bool> printInvoice(InvoiceDocument document, PdfPrinter& printer, QDate today) {
    QCoro::Task<QByteArray> building = buildInvoicePdf(document, today);
    QByteArray pdf = co_await std::move(building);
    const QString job = document.number.isEmpty() ? QStringLiteral("Szkic") : document.number;
    QCoro::Task<bool> printing = printer.printPdf(std::move(pdf), job, QPageLayout());
    co_return co_await std::move(printing);
}

QString privateTemporaryFolder(const StandardDirectories& directories) {
    // The shared temporary folder is open to every user: files that carry invoices go into a
    // folder of our own with a name nobody could take first.
    static QHash<QString, std::shared_ptr<QTemporaryDir>> folders;
    const QString root = directories.temporary();
    std::shared_ptr<QTemporaryDir>& folder = folders[root];
    if (!folder || !folder->isValid()) {
        if (root.isEmpty() || !QDir().mkpath(root))
            throw AppError(QStringLiteral("Nie udało się otworzyć katalogu tymczasowego."),
                           QStringLiteral("no temporary folder"));
        folder = std::make_shared<QTemporaryDir>(QDir(root).filePath(QStringLiteral("korvina-")));
        if (!folder->isValid())
            throw AppError(QStringLiteral("Nie udało się otworzyć katalogu tymczasowego."),
                           folder->errorString());
    }
    return folder->path();
}

QCoro::Task<void> shareInvoicePdf(InvoiceDocument document, const StandardDirectories& directories,
                                  ShareService& share, QDate today) {
    const QString folder = privateTemporaryFolder(directories);
    QCoro::Task<QByteArray> building = buildInvoicePdf(document, today);
    const QByteArray pdf = co_await std::move(building);
    const QString path = core::writeBytesToFolder(
        folder, QStringLiteral("korvina-") + core::sanitizeFileName(document.id) + ".pdf", pdf);
    QCoro::Task<void> sharing =
        share.shareFiles({path}, invoiceKindTitle(document) + QLatin1Char(' ') + document.number);
    co_await std::move(sharing);
}

QString testXmlFileName(const InvoiceDocument& document) {
    return QStringLiteral("korvina-ksef-test-") + core::sanitizeFileName(document.id) +
           QStringLiteral(".xml");
}

QCoro::Task<void> writeAndShareTestXml(InvoiceDocument document, bool confirmed,
                                       const StandardDirectories& directories, ShareService& share,
                                       QDateTime now) {
    const QString xml = buildFa3Xml(document, now, confirmed);
    const QString path = core::writeBytesToFolder(privateTemporaryFolder(directories),
                                                  testXmlFileName(document), xml.toUtf8());
    QCoro::Task<void> sharing =
        share.shareFiles({path}, QStringLiteral("Testowy eksport KSeF · ") + document.number);
    co_await std::move(sharing);
}

QString writeInvoicesCsvFile(const QList<InvoiceDocument>& documents,
                             const StandardDirectories& directories, const QDateTime& now) {
    return core::writeBytesToAppDirectory(directories, exportFileName(QStringLiteral("csv"), now),
                                          exportInvoicesCsv(documents).toUtf8());
}

Fa3ExportForm::Fa3ExportForm(const InvoiceDocument& document)
    : m_issues(checkFa3Export(document)) {}

InvoiceOutputCommands::InvoiceOutputCommands(InvoiceOutputContext context, InvoiceActionGuard guard,
                                             QObject* parent)
    : QObject(parent), m_context(std::move(context)), m_guard(std::move(guard)) {}

InvoiceOutputCommands::~InvoiceOutputCommands() {
    *m_alive = false;
}

QDate InvoiceOutputCommands::today() const {
    return now().toLocalTime().date();
}

QDateTime InvoiceOutputCommands::now() const {
    return m_context.clock ? m_context.clock->now() : QDateTime::currentDateTimeUtc();
}

// Each command hands its body to the guard once; the body itself never asks the guard again,
// which would find the register busy with this very action and refuse it.

QCoro::Task<void> InvoiceOutputCommands::savePdf(InvoiceDocument document) {
    const StandardDirectories* directories = m_context.directories;
    if (!directories) co_return;
    const std::shared_ptr<bool> alive = m_alive;
    const QDate day = today();
    QCoro::Task<void> guarded =
        m_guard([this, alive, directories, day, document]() -> QCoro::Task<void> {
            QCoro::Task<QString> writing = writeInvoicePdfFile(document, *directories, day);
            const QString path = co_await std::move(writing);
            if (*alive) emit message(QStringLiteral("PDF zapisany: ") + path);
        });
    co_await std::move(guarded);
}

QCoro::Task<void> InvoiceOutputCommands::print(InvoiceDocument document) {
    PdfPrinter* printer = m_context.printer;
    if (!printer) co_return;
    const QDate day = today();
    QCoro::Task<void> guarded = m_guard([printer, day, document]() -> QCoro::Task<void> {
        QCoro::Task<bool> printing = printInvoice(document, *printer, day);
        co_await std::move(printing);
    });
    co_await std::move(guarded);
}

QCoro::Task<void> InvoiceOutputCommands::sharePdf(InvoiceDocument document) {
    const StandardDirectories* directories = m_context.directories;
    ShareService* share = m_context.share;
    if (!directories || !share) co_return;
    const QDate day = today();
    QCoro::Task<void> guarded = m_guard([directories, share, day, document]() -> QCoro::Task<void> {
        QCoro::Task<void> sharing = shareInvoicePdf(document, *directories, *share, day);
        co_await std::move(sharing);
    });
    co_await std::move(guarded);
}

QCoro::Task<void> InvoiceOutputCommands::exportTestXml(InvoiceDocument document, bool confirmed) {
    const StandardDirectories* directories = m_context.directories;
    ShareService* share = m_context.share;
    if (!directories || !share) co_return;
    const QDateTime at = now();
    QCoro::Task<void> guarded =
        m_guard([directories, share, at, confirmed, document]() -> QCoro::Task<void> {
            QCoro::Task<void> sharing =
                writeAndShareTestXml(document, confirmed, *directories, *share, at);
            co_await std::move(sharing);
        });
    co_await std::move(guarded);
}

QCoro::Task<void> InvoiceOutputCommands::exportCsv(QList<InvoiceDocument> documents) {
    const StandardDirectories* directories = m_context.directories;
    if (!directories) co_return;
    const std::shared_ptr<bool> alive = m_alive;
    const QDateTime at = now();
    QCoro::Task<void> guarded =
        m_guard([this, alive, directories, at, documents]() -> QCoro::Task<void> {
            const QString path = writeInvoicesCsvFile(documents, *directories, at);
            if (*alive) emit message(QStringLiteral("Zapisano: ") + path);
            co_return;
        });
    co_await std::move(guarded);
}

QCoro::Task<void> InvoiceOutputCommands::buildPackage(AccountantPackageInput input) {
    const StandardDirectories* directories = m_context.directories;
    if (!directories) co_return;
    const std::shared_ptr<bool> alive = m_alive;
    const std::shared_ptr<core::backend::BackendClient> client = m_context.client;
    const QDate day = today();
    QCoro::Task<void> guarded =
        m_guard([this, alive, directories, client, day, input]() -> QCoro::Task<void> {
            QCoro::Task<QString> building =
                buildAccountantPackage(input, client.get(), *directories, day);
            const QString path = co_await std::move(building);
            if (*alive) emit message(QStringLiteral("Zapisano paczkę: ") + path);
        });
    co_await std::move(guarded);
}

}  // namespace korvina::invoices
