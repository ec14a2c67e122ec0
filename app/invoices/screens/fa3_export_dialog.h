#pragma once

#include "app/invoices/invoice_document.h"
#include "app/invoices/output/invoice_output_actions.h"

#include <QDialog>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QPushButton;

namespace korvina::invoices {

// "KSeF · przygotowanie testowe": the export's issues, or the scope tick that enables the
// export. Accepted only through "Eksportuj testowy XML".
class Fa3ExportDialog : public QDialog {
    Q_OBJECT
public:
    explicit Fa3ExportDialog(Fa3ExportForm form, QWidget* parent = nullptr);

    [[nodiscard]] const Fa3ExportForm& form() const { return m_form; }
    [[nodiscard]] QCheckBox* scopeBox() const { return m_scope; }  // none with issues
    [[nodiscard]] QPushButton* exportButton() const { return m_export; }

private:
    void redraw();

    Fa3ExportForm m_form;
    QCheckBox* m_scope = nullptr;
    QPushButton* m_export = nullptr;
};

// The dialog for the document; the confirmation when the user chose to export, none when
// closed (a screen gone meanwhile counts as closed).
[[nodiscard]] QCoro::Task<std::optional<bool>> askFa3Export(QWidget* screen,
                                                            InvoiceDocument document);

// The register's XML action: the dialog, then, while the screen is still shown, the export
// through the commands (their guard runs it once).
[[nodiscard]] QCoro::Task<void> exportInvoiceTestXml(QWidget* screen,
                                                     InvoiceOutputCommands* commands,
                                                     InvoiceDocument document);

}  // namespace korvina::invoices
