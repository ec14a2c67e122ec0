#pragma once

// The "Faktury" section: draws InvoiceRegisterModel (header, tool bar, payment watch, filters,
// count line, the documents as table rows or tiles) and forwards the user's choices to it.

#include "app/invoices/screens/invoice_register_model.h"
#include "app/ui/modal_dialog.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace korvina::ui {
class SnackBar;
}

namespace korvina::invoices {

class InvoiceRegisterScreen;

// A tool or screen action that is run with the register screen (gone when the screen closed).
using RegisterScreenAction = std::function<QCoro::Task<void>(QPointer<InvoiceRegisterScreen>)>;
using RegisterDocumentAction =
    std::function<QCoro::Task<void>(QPointer<InvoiceRegisterScreen>, InvoiceDocument document)>;

// The features the register takes from elsewhere. A control whose feature is not given does
// not appear, rather than appearing and doing nothing.
struct InvoiceRegisterFeatures {
    // The tools menu, by entry key (the scope dialog "readiness" is the screen's own).
    QMap<QString, RegisterScreenAction> tools;
    // "Więcej": "csv", "backup", "restore", each run inside runActionAndReload.
    QMap<QString, std::function<QCoro::Task<void>(QPointer<InvoiceRegisterScreen>)>> exports;
    // "Przenieś do wspólnego rejestru", run inside runActionAndReload.
    RegisterScreenAction moveToSharedRegister;
    // "Ustawienia faktur".
    RegisterScreenAction openInvoiceSettings;
    // "Wystaw dokument"; when not given it opens the editor for a new document.
    RegisterScreenAction startNewDocument;
    // The KSeF TEST screen for a document (receipt flag) or, without one, its settings.
    std::function<QCoro::Task<void>(QPointer<InvoiceRegisterScreen>, std::optional<InvoiceDocument>,
                                    bool receipt)>
        openKsefTest;
    // "Podgląd" and the number cell.
    RegisterDocumentAction showHistory;
    // The document menu of a card and a row.
    RegisterDocumentAction documentMenu;
    // The proforma button: to a final invoice (when the proforma has issued advances) or to an
    // invoice.
    RegisterDocumentAction finalInvoiceFromProforma;
    RegisterDocumentAction invoiceFromProforma;
};

class InvoiceRegisterScreen : public QWidget {
    Q_OBJECT
public:
    // Takes the model as a child.
    InvoiceRegisterScreen(InvoiceRegisterModel* model, InvoiceRegisterFeatures features,
                          QWidget* parent = nullptr);

    [[nodiscard]] InvoiceRegisterModel& model() const { return *m_model; }
    [[nodiscard]] const InvoiceRegisterFeatures& features() const { return m_features; }
    [[nodiscard]] ui::SnackBar* snackBar() const { return m_snack; }
    [[nodiscard]] static bool isWideLayout(int windowWidth) { return windowWidth >= 1000; }

    // The menu's keys in menu order.
    [[nodiscard]] QStringList toolKeys() const;
    // Starts the tool of `key`; any other key does nothing.
    QCoro::Task<void> runInvoiceTool(QString key);
    // The shown note for 4 seconds; nothing once the screen is gone.
    void showSnackMessage(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void rebuildToolBar();
    void rebuildTotals();
    void rebuildDocuments();
    void syncFilterControls();
    void launch(QCoro::Task<void> task);
    void pickPeriod();
    QWidget* documentCard(const InvoiceDocument& document, QWidget* parent);
    QWidget* documentRow(const InvoiceDocument& document, QWidget* parent);
    // The KSeF TEST lines and buttons of a document, into `col` of `parent`.
    void addKsefBlock(QVBoxLayout* col, const InvoiceDocument& document, QWidget* parent);
    void addDocumentButtons(QLayout* row, const InvoiceDocument& document, QWidget* parent,
                            bool tableRow);

    InvoiceRegisterModel* m_model;
    InvoiceRegisterFeatures m_features;
    bool m_started = false;
    bool m_wide = false;
    bool m_totalsPending = false;
    QWidget* m_ownerOnly = nullptr;
    QWidget* m_page = nullptr;
    QPushButton* m_newDocument = nullptr;
    QLabel* m_subtitle = nullptr;
    QPushButton* m_ksefSettings = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_offline = nullptr;
    QLabel* m_notice = nullptr;
    QWidget* m_toolBar = nullptr;
    QWidget* m_loadError = nullptr;
    QLabel* m_loadErrorText = nullptr;
    QWidget* m_totals = nullptr;
    QVBoxLayout* m_totalsLayout = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_ksefFilter = nullptr;
    QComboBox* m_kindFilter = nullptr;
    QWidget* m_chips = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_count = nullptr;
    QWidget* m_documents = nullptr;
    QVBoxLayout* m_documentsLayout = nullptr;
    ui::SnackBar* m_snack = nullptr;
};

// How every tool opens its dialog: `build` makes it over the screen, the dialog is shown
// modally and, once closed and gone, the value `read` takes from an accepted dialog comes back;
// a dismissed dialog (or a screen gone meanwhile) gives none, which callers treat as a cancel.
template <typename Build, typename Read>
auto showToolDialog(InvoiceRegisterScreen& screen, Build build, Read read) {
    return ui::showModal(build(static_cast<QWidget*>(&screen)), std::move(read));
}

// The register as the program opens it: the model on the state's company, with the payment and
// advance dialogs over the screen.
struct InvoiceRegisterSetup {
    InvoiceRegisterContext context;
    InvoiceRegisterHooks hooks;  // openEditor and syncCompany; the dialogs are added here
    InvoiceRegisterFeatures features;
};
[[nodiscard]] InvoiceRegisterScreen* createInvoiceRegisterScreen(InvoiceRegisterSetup setup,
                                                                 QWidget* parent);

}  // namespace korvina::invoices
