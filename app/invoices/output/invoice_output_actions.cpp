#include "app/invoices/output/invoice_output_actions.h"

#include "app/core/app_files.h"
#include "app/core/file_names.h"
#include "app/invoices/invoice_list.h"
#include "app/invoices/ksef_files.h"
#include "app/invoices/output/fa3_export_check.h"
#include "app/invoices/output/fa3_xml_writer.h"
#include "app/invoices/output/invoice_csv_export.h"
#include "app/invoices/output/invoice_pdf.h"
#include "app/invoices/output/invoice_pdf_content.h"
#include "app/invoices/output/invoice_pdf_files.h"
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

QString testXmlFileName(const InvoiceDocument& document) {
    return QStringLiteral("korvina-ksef-test-") + core::sanitizeFileName(document.id) +
           QStringLiteral(".xml");
}

QCoro::Task<void> writeAndShareTestXml(InvoiceDocument document, bool confirmed,
                                       const StandardDirectories& directories, ShareService& share,
                                       QDateTime now) {
    const QString xml = buildFa3Xml(document, now, confirmed);
    const QString path =
        writePrivateTempFile(directories.temporary(), testXmlFileName(document), xml.toUtf8());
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
            QCoro::Task<QString> writing =
                saveInvoicePdfToAppDirectory(*directories, document, day);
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
        QCoro::Task<void> printing = printInvoice(*printer, document, day);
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
        QCoro::Task<void> sharing =
            shareInvoicePdf(*share, directories->temporary(), document, day);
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
