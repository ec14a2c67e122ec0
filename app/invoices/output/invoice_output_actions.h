#pragma once

#include "app/invoices/invoice_document.h"
#include "app/invoices/output/accountant_package.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace korvina {
class Clock;
class PdfPrinter;
class ShareService;
class StandardDirectories;
}  // namespace korvina

namespace korvina::core::backend {
class BackendClient;
}

namespace korvina::invoices {

// The action bodies, unguarded: the register runs each inside its one busy guard.

// Saving, printing and sharing a document's PDF: invoice_pdf_files.h.

// "korvina-ksef-test-<id, cleaned>.xml".
[[nodiscard]] QString testXmlFileName(const InvoiceDocument& document);
// The FA(3) text (buildFa3Xml, whose refusal passes on) written as UTF-8 into the private
// temporary folder and shared as "Testowy eksport KSeF · <number>".
[[nodiscard]] QCoro::Task<void> writeAndShareTestXml(InvoiceDocument document, bool confirmed,
                                                     const StandardDirectories& directories,
                                                     ShareService& share, QDateTime now);

// The accountant's CSV (exportInvoicesCsv) as "faktury_<ms since 1970>.csv" in the private
// folder; the written path.
[[nodiscard]] QString writeInvoicesCsvFile(const QList<InvoiceDocument>& documents,
                                           const StandardDirectories& directories,
                                           const QDateTime& now);

// What the test XML dialog shows and allows: the export's issues, or, without issues, the
// scope tick that must be set before exporting.
class Fa3ExportForm {
public:
    explicit Fa3ExportForm(const InvoiceDocument& document);
    [[nodiscard]] const QStringList& issues() const { return m_issues; }
    [[nodiscard]] bool offersConfirmation() const { return m_issues.isEmpty(); }
    [[nodiscard]] bool confirmed() const { return m_confirmed; }
    void setConfirmed(bool confirmed) { m_confirmed = confirmed && m_issues.isEmpty(); }
    [[nodiscard]] bool canExport() const { return m_issues.isEmpty() && m_confirmed; }

private:
    QStringList m_issues;
    bool m_confirmed = false;
};

// The register's guard: runs the action unless the register is busy or loading, holds the
// busy flag meanwhile, reloads, and shows a failure as its message.
using InvoiceActionGuard = std::function<QCoro::Task<void>(std::function<QCoro::Task<void>()>)>;

// What the output commands use around them. Each service may be missing; its command then
// does nothing.
struct InvoiceOutputContext {
    const StandardDirectories* directories = nullptr;
    ShareService* share = nullptr;
    PdfPrinter* printer = nullptr;
    std::shared_ptr<core::backend::BackendClient> client{};
    Clock* clock = nullptr;
};

// The register's output commands (PDF, print, share, test XML, CSV, accountant package), each
// run through the guard exactly once; results come as 4-second messages, only while this
// object (owned by the register's screen) lives.
class InvoiceOutputCommands : public QObject {
    Q_OBJECT
public:
    InvoiceOutputCommands(InvoiceOutputContext context, InvoiceActionGuard guard,
                          QObject* parent = nullptr);
    ~InvoiceOutputCommands() override;

    [[nodiscard]] QCoro::Task<void> savePdf(InvoiceDocument document);
    [[nodiscard]] QCoro::Task<void> print(InvoiceDocument document);
    [[nodiscard]] QCoro::Task<void> sharePdf(InvoiceDocument document);
    // After the dialog said yes (Fa3ExportForm::canExport).
    [[nodiscard]] QCoro::Task<void> exportTestXml(InvoiceDocument document, bool confirmed);
    [[nodiscard]] QCoro::Task<void> exportCsv(QList<InvoiceDocument> documents);
    [[nodiscard]] QCoro::Task<void> buildPackage(AccountantPackageInput input);

signals:
    void message(const QString& text);

private:
    [[nodiscard]] QDate today() const;
    [[nodiscard]] QDateTime now() const;

    InvoiceOutputContext m_context;
    InvoiceActionGuard m_guard;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace korvina::invoices
