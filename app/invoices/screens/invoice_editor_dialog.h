#pragma once

#include "app/invoices/invoice_document.h"
#include "app/invoices/screens/invoice_editor_flow.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace korvina::core {
class AppState;
}

namespace korvina::ui {
class SnackBar;
}

namespace korvina::invoices {

// The one three-step invoice editor ("Klient", "Pozycje i płatność", "Podgląd"). It draws its
// InvoiceEditorFlow and forwards the user's input; the flow decides. It finishes accepted
// with the stored document after a save, issue or amend, and rejected when closed.
class InvoiceEditorDialog : public QDialog {
    Q_OBJECT
public:
    InvoiceEditorDialog(std::shared_ptr<InvoiceEditorFlow> flow, QWidget* parent = nullptr);
    ~InvoiceEditorDialog() override;

    [[nodiscard]] InvoiceEditorFlow& flow() const { return *m_flow; }
    [[nodiscard]] const std::optional<InvoiceDocument>& storedDocument() const { return m_result; }

    // Escape and the window's close: at once when nothing is unsaved, else the guarded close.
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeDates();
    struct FieldView {
        EditorField field;
        QLineEdit* edit = nullptr;
        QLabel* error = nullptr;
    };
    struct RowView {
        qsizetype index = 0;
        QList<QLineEdit*> edits;  // by LineRowField
        QList<QLabel*> errors;
        QLabel* gross = nullptr;
    };

    void redraw();
    void rebuild();
    void refresh();
    [[nodiscard]] QString structureKey() const;
    void run(std::function<QCoro::Task<void>(InvoiceEditorFlow&)> action);

    QWidget* section(QVBoxLayout* column, const QString& title, QVBoxLayout** body);
    QWidget* foldingSection(QVBoxLayout* column, const QString& title, bool expanded,
                            std::function<void(bool)> store, QVBoxLayout** body);
    void addField(QVBoxLayout* column, const EditorField& field);
    QCheckBox* addCheck(QVBoxLayout* column, const QString& text, const QString& name);
    QLabel* addText(QVBoxLayout* column, const QString& text, const char* role = nullptr);
    QPushButton* dateButton(const QString& label, const QDate& day,
                            std::function<void(InvoiceEditorFlow&, const QDate&)> set);

    void buildClientStep(QVBoxLayout* column);
    void buildItemsStep(QVBoxLayout* column);
    void buildRowCard(QVBoxLayout* column, qsizetype index);
    void buildPaymentSection(QVBoxLayout* column);
    void buildCurrencySection(QVBoxLayout* column);
    void buildPreviewStep(QVBoxLayout* column);

    std::shared_ptr<InvoiceEditorFlow> m_flow;
    std::optional<InvoiceDocument> m_result;
    QString m_builtKey;
    int m_scrolledFor = 0;

    QLabel* m_title;
    QToolButton* m_close;
    QList<QPushButton*> m_chips;
    QProgressBar* m_progress;
    QScrollArea* m_scroll;
    QWidget* m_content = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_totals;
    QLabel* m_status;
    QPushButton* m_back;
    QPushButton* m_saveDraft;
    QPushButton* m_primary;
    ui::SnackBar* m_snack;

    QList<FieldView> m_fields;
    QList<RowView> m_rows;
    QList<QWidget*> m_lockedWhileWorking;  // enabled only when neither busy nor loading
    QPushButton* m_lookup = nullptr;
    QBoxLayout* m_dates = nullptr;
    QLabel* m_sellerSummary = nullptr;
    QCheckBox* m_confirm = nullptr;
};

// What the invoices screen hands the editor; the registry must outlive the dialog.
struct InvoiceEditorRequest {
    InvoiceRegistry* registry = nullptr;
    json::object settings{};
    QList<InvoiceDocument> documents{};
    std::optional<InvoiceDocument> document{};
    std::optional<core::Order> order{};
    int initialStep = 0;
    bool amendMode = false;
};

// Shows the editor made from plain inputs over `parent` (open(), never exec()) and gives the
// stored document, or none when it was closed. Throws what InvoiceEditorFlow's constructor
// throws, before anything is shown.
[[nodiscard]] QCoro::Task<std::optional<InvoiceDocument>> showInvoiceEditorDialog(
    QWidget* parent, InvoiceEditorInputs inputs);

// The invoices screen's way into the editor: the application state's data, its company lookup
// by NIP and the NBP rate request, then showInvoiceEditorDialog. Reloading afterwards is the
// screen's.
[[nodiscard]] QCoro::Task<std::optional<InvoiceDocument>> openInvoiceEditor(
    QWidget* parent, core::AppState& state, Clock& clock, InvoiceEditorRequest request);

}  // namespace korvina::invoices
