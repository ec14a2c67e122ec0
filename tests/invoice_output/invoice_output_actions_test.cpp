// The register's output commands: each runs once inside the register's own guard, writes
// its file where it should, and reports what it did.
#include "app/invoices/output/invoice_output_actions.h"

#include "app/invoices/output/fa3_xml_writer.h"
#include "app/invoices/output/invoice_csv_export.h"
#include "app/invoices/screens/invoice_register_model.h"
#include "tests/invoice_output/fa3_test_support.h"
#include "tests/invoice_output/package_test_support.h"
#include "tests/support/fake_platform.h"
#include "tests/support/wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

// The register's loads, answered from memory.
class StoredRegister final : public InvoiceRegisterSource {
public:
    QCoro::Task<QList<InvoiceDocument>> sync(InvoiceRegistry&) override {
        // Counting the loads lets a test prove that a command reloaded the register exactly once.
        ++syncs;
        co_return documents;
    }
    QCoro::Task<json::object> loadSettings(InvoiceRegistry&) override { co_return json::object{}; }
    QCoro::Task<KsefStatusMap> fetchStatuses(InvoiceRegistry&, QStringList) override {
        co_return KsefStatusMap{};
    }
    QList<InvoiceDocument> documents;
    int syncs = 0;
};

// Joins a real register model to the output commands, with a fake platform beneath both. A command
// goes through the model's guard, which refuses it while another action runs and reloads the
// register afterwards. Files land in the fake platform's folders, while shares and print jobs are
// recorded for the tests to read.
class OutputCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed time makes the CSV file name and the generated XML reproducible, since the tests
        // rebuild both from the same clock.
        platform.clock->setNow(QDateTime(QDate(2026, 3, 20), QTime(10, 0), Qt::UTC));
        // The first load must be over before a command runs, and it already raises the sync count.
        // Tests therefore compare against a count taken at their start, not against zero.
        test::waitFor(model.reload());
        ASSERT_FALSE(model.loading());
        // The guard reports failures, the commands what they did: the screen shows both.
        QObject::connect(&commands, &InvoiceOutputCommands::message,
                         [this](const QString& text) { messages << text; });
        QObject::connect(&model, &InvoiceRegisterModel::message,
                         [this](const QString& text) { messages << text; });
    }

    QString privateFile(const QString& name) const {
        return QDir(platform.directories->documents()).filePath(QStringLiteral("Korvina/") + name);
    }

    // Keep this first: the model and the commands hold raw pointers into the platform, so it has
    // to be built before them and destroyed after them.
    test::FakePlatform platform;
    std::shared_ptr<StoredRegister> source = std::make_shared<StoredRegister>();
    InvoiceRegisterModel model{
        InvoiceRegisterContext{.owner = true,
                               .companyId = QStringLiteral("company-1"),
                               .applicationSupport = platform.directories->applicationSupport(),
                               .clock = platform.clock.get()},
        {},
        source};
    // The commands know nothing of the model; they get the guard as a function. The action is
    // moved in, and the returned task ends once the guard is done with it.
    InvoiceOutputCommands commands{InvoiceOutputContext{.directories = platform.directories.get(),
                                                        .share = platform.share.get(),
                                                        .printer = platform.printer.get(),
                                                        .clock = platform.clock.get()},
                                   [this](std::function<QCoro::Task<void>()> action) {
                                       return model.runActionAndReload(std::move(action));
                                   }};
    QStringList messages;
};

TEST_F(OutputCommandsTest, savesThePdfOnceInsideTheGuardAndOverwritesIt) {
    InvoiceDocument numbered = fa3Invoice();
    numbered.number = QStringLiteral("FV/2025/06/001");
    // A document without a number is saved under "szkic_" and its id, while slashes in a number
    // become underscores: FV/2025/06/001 gives FV_2025_06_001.pdf.
    InvoiceDocument draft = fa3Invoice();
    draft.state = QStringLiteral("draft");
    draft.number.clear();
    const int loads = source->syncs;

    test::waitFor(commands.savePdf(numbered));
    test::waitFor(commands.savePdf(numbered));
    test::waitFor(commands.savePdf(draft));

    const QString pdf = privateFile(QStringLiteral("FV_2025_06_001.pdf"));
    const QString draftPdf = privateFile(QStringLiteral("szkic_") + draft.id + ".pdf");
    EXPECT_EQ(messages, QStringList({"PDF zapisany: " + pdf, "PDF zapisany: " + pdf,
                                     "PDF zapisany: " + draftPdf}));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF-"));
    // Three saves leave two files, because the second save of the numbered invoice replaced the
    // first.
    EXPECT_EQ(QDir(QFileInfo(pdf).path()).entryList(QDir::Files).size(), 2);
    // One reload per save; a command that ran twice or skipped the guard would break this sum.
    EXPECT_EQ(source->syncs, loads + 3);
    EXPECT_FALSE(model.busy());
}

TEST_F(OutputCommandsTest, aCommandWhileTheRegisterIsBusyDoesNothing) {
    InvoiceDocument first = fa3Invoice();
    InvoiceDocument second = fa3Invoice();
    second.number = QStringLiteral("FV/0008/2026");
    // The task is kept and not awaited. A QCoro task starts at the call and runs to its first
    // suspension, so the register is already busy on the next line.
    QCoro::Task<void> running = commands.savePdf(first);
    ASSERT_TRUE(model.busy());
    test::waitFor(commands.savePdf(second));
    test::waitFor(commands.sharePdf(second));
    // A task can be moved but not copied, and waiting here lets the first save finish before the
    // files are checked.
    test::waitFor(std::move(running));
    EXPECT_TRUE(QFile::exists(privateFile(QStringLiteral("FV_0007_2026.pdf"))));
    EXPECT_FALSE(QFile::exists(privateFile(QStringLiteral("FV_0008_2026.pdf"))));
    EXPECT_TRUE(platform.share->sharedFiles.isEmpty());
    // The single message belongs to the first save; the refused commands report nothing.
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(OutputCommandsTest, printsAndSharesThePdfFromAPrivateTemporaryFolder) {
    InvoiceDocument draft = fa3Invoice();
    // An id that would climb out of the folder if it were used as a path. It is used again below,
    // where the file name is built from it.
    draft.id = QStringLiteral("../a b");
    draft.number.clear();
    test::waitFor(commands.print(draft));
    test::waitFor(commands.print(fa3Invoice()));
    // The job is named after the number, or "Szkic" when there is none.
    EXPECT_EQ(platform.printer->jobNames, QStringList({"Szkic", "FV/0007/2026"}));
    ASSERT_EQ(platform.printer->printed.size(), 2);
    EXPECT_TRUE(platform.printer->printed[0].startsWith("%PDF-"));

    InvoiceDocument correction = fa3Invoice();
    correction.kind = QStringLiteral("correction");
    correction.id = draft.id;
    test::waitFor(commands.sharePdf(correction));
    ASSERT_EQ(platform.share->sharedFiles.size(), 1);
    const QFileInfo shared(platform.share->sharedFiles[0].value(0));
    // The shared file is named by id, not by number. The two dots, the slash and the space each
    // turn into an underscore, so "../a b" becomes "___a_b" and stays a single path segment.
    EXPECT_EQ(shared.fileName(), QStringLiteral("korvina-___a_b.pdf"));
    // The PDF sits in a folder of its own directly under the temporary one, and that folder gives
    // group and others no read or enter permission.
    EXPECT_EQ(QFileInfo(shared.path()).path(), platform.directories->temporary());
    EXPECT_EQ(QFile::permissions(shared.path()) &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
              QFile::Permissions());
    EXPECT_EQ(platform.share->subjects, QStringList({"Faktura korygująca FV/0007/2026"}));
    // Printing and sharing succeed silently, unlike saving, which tells the user the path.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(OutputCommandsTest, theTestXmlIsSharedOnlyWhenTheWriterAcceptsIt) {
    InvoiceDocument proforma = fa3Invoice();
    proforma.kind = QStringLiteral("proforma");
    Fa3ExportForm refused(proforma);
    EXPECT_TRUE(refused.issues().contains(QStringLiteral("Proformy nie są wysyłane do KSeF.")));
    // Confirming does not override an issue: a proforma stays blocked even with the box ticked.
    refused.setConfirmed(true);
    EXPECT_FALSE(refused.canExport());
    Fa3ExportForm form(fa3Invoice());
    EXPECT_TRUE(form.offersConfirmation());
    // A document without problems still waits for the confirmation.
    EXPECT_FALSE(form.canExport());
    form.setConfirmed(true);
    EXPECT_TRUE(form.canExport());

    test::waitFor(commands.exportTestXml(fa3Invoice(), form.confirmed()));
    ASSERT_EQ(platform.share->sharedFiles.size(), 1);
    const QString path = platform.share->sharedFiles[0].value(0);
    EXPECT_EQ(QFileInfo(path).fileName(),
              QStringLiteral("korvina-ksef-test-") + fa3Invoice().id + QStringLiteral(".xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    // Works because the fake clock stands still between the export and this second build; the time
    // is an input of the writer.
    EXPECT_EQ(xml, buildFa3Xml(fa3Invoice(), platform.clock->now(), true));
    const SchemaResult schema = validateFa3(xml);
    EXPECT_TRUE(schema.valid) << schema.output.toStdString();
    EXPECT_EQ(platform.share->subjects, QStringList({"Testowy eksport KSeF · FV/0007/2026"}));

    // All the details of the original are filled in except its KSeF number, so the refusal can be
    // traced to that one gap.
    InvoiceDocument correction = fa3Invoice();
    correction.kind = QStringLiteral("correction");
    correction.originalId = QStringLiteral("original-1");
    correction.originalNumber = QStringLiteral("FV/0001/2026");
    correction.originalIssueDate = QStringLiteral("2026-03-01");
    correction.reason = QStringLiteral("Błędna cena");
    test::waitFor(commands.exportTestXml(correction, true));
    EXPECT_EQ(messages, QStringList({"XML korekty wymaga potwierdzonego numeru KSeF faktury "
                                     "pierwotnej. Użyj wysyłki serwerowej."}));
    // Still the one file from the first export: the refused correction shared nothing.
    EXPECT_EQ(platform.share->sharedFiles.size(), 1);
}

TEST_F(OutputCommandsTest, theCsvAndThePackageSayWhereTheyWereSaved) {
    const QList<InvoiceDocument> documents = {fa3Invoice(), fa3EuroInvoice()};
    test::waitFor(commands.exportCsv(documents));
    // The name carries the clock's time in milliseconds, so the path can be worked out here
    // without listing the folder.
    const QString csv = privateFile(
        QStringLiteral("faktury_%1.csv").arg(platform.clock->now().toMSecsSinceEpoch()));
    ASSERT_EQ(messages.value(0), QStringLiteral("Zapisano: ") + csv);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), exportInvoicesCsv(documents).toUtf8());

    // Without a period the command stops with a request to choose one. The later message at index
    // 2 shows that this refusal does not block the next attempt.
    test::waitFor(commands.buildPackage({.documents = documents, .companyId = "company-1"}));
    EXPECT_EQ(messages.value(1), QStringLiteral("Najpierw wybierz okres dla paczki księgowej."));
    const InvoicePeriod march{QDate(2026, 3, 1), QDate(2026, 3, 31)};
    test::waitFor(
        commands.buildPackage({.documents = documents, .period = march, .companyId = "company-1"}));
    const QString zip = privateFile(accountantPackageFileName(march));
    EXPECT_EQ(messages.value(2), QStringLiteral("Zapisano paczkę: ") + zip);
    // PDFs are numbered by position in the package, not named after the invoices, and the CSV
    // summary comes first.
    EXPECT_EQ(memberNames(readZipFile(zip)),
              QStringList({"zestawienie.csv", "dokument_1.pdf", "dokument_2.pdf", "manifest.json",
                           "CZYTAJ.txt"}));
}

}  // namespace
}  // namespace korvina::invoices
