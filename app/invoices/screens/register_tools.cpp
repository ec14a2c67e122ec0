/*
 * Reads a bank statement into a review dialog, and adds the file exports, the restore and the move
 * of local documents to the feature table. The import picks and parses a CSV, hands the transfers
 * to a review object and shows it in a dialog; a save there goes through the review, whose change
 * signal makes the dialog rebuild its rows. The exports build their bytes from the screen's model
 * and share one helper that writes the file and shows its path. Restore and move work on a shared
 * registry pointer, so they do not need the screen once started.
 */
#include "app/invoices/screens/register_tools.h"

#include "app/core/app_files.h"
#include "app/invoices/invoice_error_messages.h"
#include "app/invoices/invoice_list.h"
#include "app/invoices/output/invoice_csv_export.h"
#include "app/invoices/picked_file.h"
#include "app/invoices/register_backup.h"
#include "app/ui/dialog_frame.h"
#include "app/ui/flow_layout.h"
#include "app/ui/modal_dialog.h"
#include "app/ui/plain_label.h"
#include "app/ui/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korvina::invoices {

// The dialog keeps only a reference to the review, which must therefore live at least as long as
// the dialog.
BankReviewDialog::BankReviewDialog(BankImportReview& review, QWidget* parent)
    : QDialog(parent), m_review(review) {
    QVBoxLayout* outer = ui::beginDialog(this, "bankReviewDialog",
                                         QStringLiteral("Sprawdź wpłaty przed zapisaniem"));
    int width = 560;
    // The column is 560 wide unless the parent's window is too narrow: a window of 500 gives 436,
    // one of 300 gives the minimum of 280, and one of 1200 stays at 560. Without a parent the
    // default stands.
    if (parent && parent->window()->width() > 0)
        width = std::min(width, std::max(280, parent->window()->width() - 64));
    QVBoxLayout* column = ui::addScrollingColumn(outer, width, 10);
    QLabel* intro = ui::plainLabel(
        QStringLiteral("CSV w PLN: id;data;kwota;tytul. ID musi być stałym identyfikatorem "
                       "operacji z banku. Zapis wymaga Twojego zatwierdzenia. Niejednoznaczne "
                       "dopasowania pomijamy."),
        this, "secondary");
    intro->setObjectName(QStringLiteral("bankIntro"));
    column->addWidget(intro);
    // The rows get a container of their own, so a rebuild can clear them without touching the
    // introduction or the close button.
    auto* rows = new QWidget(this);
    m_rows = new QVBoxLayout(rows);
    m_rows->setContentsMargins(0, 0, 0, 0);
    column->addWidget(rows);
    column->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Zamknij"), this);
    close->setObjectName(QStringLiteral("close"));
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    foot->addWidget(close);
    outer->addLayout(foot);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Later fills come from this signal; the first one is the direct call at the end, once the
    // layout exists.
    connect(&m_review, &BankImportReview::changed, this, &BankReviewDialog::rebuild);
    resize(width + 48, 560);
    rebuild();
}

// Throws all cards away and builds them anew, so a card never has to be updated in place.
void BankReviewDialog::rebuild() {
    ui::clearLayout(m_rows);
    const QList<BankTransferReview> rows = m_review.rows();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const BankTransferReview& r = rows.at(i);
        // Rows and transfers are matched by position, so both lists must keep the same order and
        // length. The transfer is copied because the button below keeps it beyond this loop.
        const BankTransfer transfer = m_review.transfers().at(i);
        auto* card = new QFrame(m_rows->parentWidget());
        card->setObjectName(QStringLiteral("bankTransfer"));
        ui::setStyleRole(card, "card");
        auto* col = new QVBoxLayout(card);
        QLabel* heading = ui::plainLabel(r.heading, card);
        heading->setObjectName(QStringLiteral("transferHeading"));
        col->addWidget(heading);
        QLabel* body =
            ui::plainLabel(transfer.title + QLatin1Char('\n') + r.status, card, "secondary");
        body->setObjectName(QStringLiteral("transferStatus"));
        col->addWidget(body);
        // Only a row with a match offers the button; the others show just their status text.
        if (r.match) {
            auto* save = new QPushButton(QStringLiteral("Zapisz wpłatę"), card);
            save->setObjectName(QStringLiteral("saveTransfer"));
            ui::setStyleRole(save, "primary");
            connect(save, &QPushButton::clicked, this, [this, transfer] {
                // The click does not wait for the save. Its outcome comes back to this dialog only
                // through the review's change signal.
                launchDetached(m_review.save(transfer), QStringLiteral("Bank import: "));
            });
            auto* row = new QHBoxLayout;
            row->addStretch(1);
            row->addWidget(save);
            col->addLayout(row);
        }
        m_rows->addWidget(card);
    }
}

// The file dialogs are taken by reference and must outlive the whole import, not just this call.
QCoro::Task<void> importBankCsv(QPointer<InvoiceRegisterScreen> screen, FileDialogs& dialogs) {
    if (!screen || !screen->model().registry()) co_return;
    QList<BankTransfer> transfers;
    // Covers picking, decoding and parsing alike, so a file refused at one of these steps becomes
    // one message and no review opens. A cancelled picker ends quietly.
    try {
        QCoro::Task<std::optional<PickedFile>> picking = pickFileWithExtensions(
            dialogs, {QStringLiteral("csv")}, QStringLiteral("Wybierz wyciąg CSV"), true);
        const std::optional<PickedFile> picked = co_await std::move(picking);
        if (!picked) co_return;
        transfers = parseBankCsv(decodeBankCsv(picked->bytes));
    } catch (...) {
        if (screen) screen->showSnackMessage(mapInvoiceErrorMessage(std::current_exception()));
        co_return;
    }
    // The picker may have been open for a long time, so the screen is tested again before its
    // model is used.
    if (!screen) co_return;
    InvoiceRegisterModel* model = &screen->model();
    BankImportReview::Hooks hooks;
    // The review calls these hooks later, when the model may be gone. They then answer with an
    // empty list, an invalid date or a finished task.
    const QPointer<InvoiceRegisterModel> guard(model);
    hooks.documents = [guard] { return guard ? guard->documents() : QList<InvoiceDocument>(); };
    hooks.today = [guard] { return guard ? guard->today() : QDate(); };
    hooks.reload = [guard]() -> QCoro::Task<void> {
        if (!guard) co_return;
        QCoro::Task<void> reloading = guard->reload();
        co_await std::move(reloading);
    };
    hooks.showMessage = [screen](const QString& text) {
        if (screen) screen->showSnackMessage(text);
    };
    // Created without a parent; the factory below hands it to the dialog. No reload follows the
    // wait, since the review reloads through its own hook.
    auto* review = new BankImportReview(model->sharedRegistry(), std::move(transfers), hooks);
    QCoro::Task<std::optional<bool>> shown = showToolDialog(
        *screen,
        [review](QWidget* parent) {
            auto* dialog = new BankReviewDialog(*review, parent);
            review->setParent(dialog);  // the review lives as long as its dialog
            return dialog;
        },
        [](BankReviewDialog&) { return true; });
    co_await std::move(shown);
}

void addRegisterFileTools(InvoiceRegisterFeatures& features, FileDialogs* dialogs,
                          const StandardDirectories* directories) {
    // Both services are required together. If one is missing nothing is added, including the move
    // to the shared register, which uses neither.
    if (!dialogs || !directories) return;
    features.tools.insert(QStringLiteral("bank"),
                          [dialogs](QPointer<InvoiceRegisterScreen> screen) {
                              return importBankCsv(std::move(screen), *dialogs);
                          });
    // The two writes: "Zapisano: " and the path, while the screen is shown.
    const auto write = [directories](QPointer<InvoiceRegisterScreen> screen,
                                     const QString& extension, const QByteArray& bytes) {
        // Uses the screen without a test: callers must check it first and must not suspend between
        // that check and this call. The file name comes from the extension and the model's current
        // time.
        const QString path = core::writeBytesToAppDirectory(
            *directories, exportFileName(extension, screen->model().now()), bytes);
        screen->showSnackMessage(QStringLiteral("Zapisano: ") + path);
    };
    features.exports.insert(QStringLiteral("csv"),
                            [write](QPointer<InvoiceRegisterScreen> screen) -> QCoro::Task<void> {
                                if (!screen) co_return;
                                // Exports the visible documents only, so the register's filter
                                // decides what the CSV holds.
                                const QString text =
                                    exportInvoicesCsv(screen->model().visibleDocuments());
                                write(screen, QStringLiteral("csv"), text.toUtf8());
                            });
    features.exports.insert(
        QStringLiteral("backup"),
        [write](QPointer<InvoiceRegisterScreen> screen) -> QCoro::Task<void> {
            if (!screen || !screen->model().registry()) co_return;
            const InvoiceRegisterModel& model = screen->model();
            // Unlike the CSV, the copy takes all the model's documents whatever is visible,
            // together with the company's id.
            write(screen, QStringLiteral("json"),
                  invoiceBackupBytes(model.registry()->companyId, model.documents()));
        });
    features.exports.insert(
        QStringLiteral("restore"),
        [dialogs](QPointer<InvoiceRegisterScreen> screen) -> QCoro::Task<void> {
            if (!screen) co_return;
            // Taken before the picker opens, so the restore still has its registry if the screen
            // closes while a file is being chosen.
            const std::shared_ptr<InvoiceRegistry> registry = screen->model().sharedRegistry();
            if (!registry) co_return;
            QCoro::Task<std::optional<QString>> picking = pickBackupJsonText(*dialogs);
            const std::optional<QString> text = co_await std::move(picking);
            if (!text) co_return;
            // Nothing is reloaded or reported here; a failure passes through co_await to whoever
            // runs the entry.
            QCoro::Task<void> restoring = restoreInvoicesFromBackup(*registry, *text);
            co_await std::move(restoring);
        });
    // Leaves messages and reloading to its caller, like the restore above.
    features.moveToSharedRegister =
        [](QPointer<InvoiceRegisterScreen> screen) -> QCoro::Task<void> {
        if (!screen) co_return;
        const std::shared_ptr<InvoiceRegistry> registry = screen->model().sharedRegistry();
        if (!registry) co_return;
        QCoro::Task<void> moving = moveLocalInvoicesToSharedRegistry(*registry);
        co_await std::move(moving);
    };
}

}  // namespace korvina::invoices
