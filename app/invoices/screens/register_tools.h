#pragma once

// The register's tools that read and write files: the bank statement import with its review
// dialog, the CSV export, the JSON copy and its restore, and the move of local documents.

#include "app/invoices/bank_import.h"
#include "app/invoices/screens/invoice_register_screen.h"

#include <QDialog>

class QVBoxLayout;

namespace korvina {
class FileDialogs;
class StandardDirectories;
}  // namespace korvina

namespace korvina::invoices {

// "Sprawdź wpłaty przed zapisaniem": one row per transfer with its status and, for a single
// match not yet recorded, "Zapisz wpłatę".
class BankReviewDialog : public QDialog {
    Q_OBJECT
public:
    BankReviewDialog(BankImportReview& review, QWidget* parent = nullptr);

private:
    void rebuild();

    BankImportReview& m_review;
    QVBoxLayout* m_rows;
};

// The tools entry "bank": picks a CSV, reads it and opens the review; a refused file is shown
// as the screen's note.
QCoro::Task<void> importBankCsv(QPointer<InvoiceRegisterScreen> screen, FileDialogs& dialogs);

// Adds "bank", the "Więcej" entries and "Przenieś do wspólnego rejestru" to `features`.
// The file tools need both services; without them the entries stay out.
void addRegisterFileTools(InvoiceRegisterFeatures& features, FileDialogs* dialogs,
                          const StandardDirectories* directories);

}  // namespace korvina::invoices
