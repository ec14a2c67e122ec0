#pragma once

#include "app/core/app_data.h"
#include "app/core/company_lookup.h"
#include "app/invoices/invoice_document.h"
#include "app/invoices/invoice_draft_editor.h"
#include "app/invoices/nbp_rates.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace korvina {
class Clock;
class Timer;
}  // namespace korvina

namespace korvina::invoices {

struct InvoiceRegistry;

// A company lookup by NIP that has not answered by then is given up: the editor cannot be
// closed or left while it waits.
inline constexpr std::chrono::seconds kEditorLookupTimeout{20};

// The rate request of the currency section: the rate NBP published for the currency and day.
using EditorRateFetch = std::function<QCoro::Task<NbpRate>(QString currency, QString day)>;
// A yes-or-no question of the close flow: title, text, the "no" and the "yes" button.
using EditorQuestion =
    std::function<QCoro::Task<bool>(QString title, QString text, QString no, QString yes)>;

// What the invoice editor opens with, all plain values apart from the registry and the clock.
struct InvoiceEditorInputs {
    Clock* clock = nullptr;
    InvoiceRegistry* registry = nullptr;
    core::AppData app{};
    InvoiceDraftInputs draft{};
    core::CompanyLookup lookup{};
    EditorRateFetch fetchRate{};
};

// One text field of a step as the form draws and checks it.
struct EditorField {
    QString key;
    QString label;
    bool required = false;
    bool nip = false;
    QString helper{};
};

// One paragraph of the preview; headings are drawn larger.
struct PreviewParagraph {
    QString text;
    bool heading = false;
    friend bool operator==(const PreviewParagraph&, const PreviewParagraph&) = default;
};

struct EditorTotals {
    std::int64_t net = 0;
    std::int64_t vat = 0;
    std::int64_t gross = 0;
};

// The three-step invoice editor without its widgets: which step may follow, what each step
// requires, the client lookup, the rows, the currency and the closing; the dialog draws it
// and forwards the user's input. Coroutines check `alive()` after every wait.
class InvoiceEditorFlow {
public:
    // Fills the form (initInvoiceDraftEditor); `inputs.clock` must be set. Throws
    // AppError("Najpierw wybierz lakiernię.") for a new document without a company.
    explicit InvoiceEditorFlow(InvoiceEditorInputs inputs);
    ~InvoiceEditorFlow();
    InvoiceEditorFlow(const InvoiceEditorFlow&) = delete;
    InvoiceEditorFlow& operator=(const InvoiceEditorFlow&) = delete;

    [[nodiscard]] InvoiceDraftEditor& editor() { return *m_editor; }
    [[nodiscard]] const InvoiceDraftEditor& editor() const { return *m_editor; }
    [[nodiscard]] const core::AppData& app() const { return m_inputs.app; }
    [[nodiscard]] const json::object& settings() const { return m_inputs.draft.settings; }
    [[nodiscard]] const QList<InvoiceDocument>& documents() const {
        return m_inputs.draft.documents;
    }

    // Dialog flags beyond those the draft editor keeps.
    bool loading = false;
    bool allowClose = false;
    bool moreOptionsExpanded = false;
    bool recipientExpanded = false;
    bool sellerExpanded = false;
    // Field messages are shown once the step's check ran and failed.
    bool showFieldErrors = false;
    std::optional<QString> errorText{};
    // Counts the moves that should bring the content back to its top.
    int scrollToTopCount = 0;
    // Counts the changes that replace texts the user did not type (order, client, lookup...).
    int refillCount = 0;

    // Hooks of the dialog: the close with the stored document or none, the 4-second notice
    // and the close flow's question. Unset hooks do nothing (the question answers no).
    std::function<void(std::optional<InvoiceDocument>)> onClose{};
    std::function<void(const QString&)> onNotice{};
    EditorQuestion ask{};

    [[nodiscard]] int step() const { return m_editor->step; }
    [[nodiscard]] bool busy() const { return m_editor->busy; }
    [[nodiscard]] bool amendMode() const { return m_editor->amendMode; }
    [[nodiscard]] QString kind() const { return m_editor->kind; }

    // Frame texts.
    [[nodiscard]] QString title() const;
    [[nodiscard]] static QString stepChipLabel(int step);
    [[nodiscard]] QString primaryLabel() const;
    [[nodiscard]] bool primaryEnabled() const;
    [[nodiscard]] bool canTapChip(int step) const;
    void tapChip(int step);
    [[nodiscard]] bool canGoBack() const { return step() > 0 && !busy(); }
    void goBack();
    [[nodiscard]] bool showsSaveDraft() const { return !amendMode(); }
    [[nodiscard]] bool closeEnabled() const { return !busy(); }
    // Escape or the back action may remove the dialog at once.
    [[nodiscard]] bool canCloseDirectly() const { return allowClose || !m_editor->dirty; }

    // Totals of the document the form describes; zero when it cannot be built.
    [[nodiscard]] EditorTotals totals() const;
    [[nodiscard]] QString money(std::int64_t minor) const;

    // Fields: whether a correction or final invoice keeps the parties of its original.
    [[nodiscard]] bool partiesLocked() const;
    [[nodiscard]] bool fieldReadOnly(const QString& key) const;
    [[nodiscard]] bool fieldsEnabled() const { return !busy() && !loading; }
    [[nodiscard]] std::optional<QString> fieldError(const EditorField& field) const;
    [[nodiscard]] QList<EditorField> clientFields() const;
    [[nodiscard]] QList<EditorField> itemFields() const;
    [[nodiscard]] QList<EditorField> previewFields() const;

    // Step 0.
    [[nodiscard]] core::RecordList<core::Order> clientOrders() const;
    void chooseOrder(qsizetype index);
    void chooseCustomer(qsizetype index);
    [[nodiscard]] QString lookupButtonLabel() const;
    [[nodiscard]] bool canLookUp() const { return !busy() && !loading; }
    // Fills the buyer from the typed NIP; gives up after kEditorLookupTimeout.
    [[nodiscard]] QCoro::Task<void> lookupBuyerByNip();
    [[nodiscard]] QString sellerSummary() const;

    // Step 1: rows.
    [[nodiscard]] std::optional<QString> rowError(qsizetype index, LineRowField field) const;
    [[nodiscard]] QString rowGross(qsizetype index) const;
    [[nodiscard]] QString priceLabel(qsizetype index) const;
    [[nodiscard]] bool canRemoveRow() const;
    void removeRow(qsizetype index);
    void addEmptyLineRow();
    [[nodiscard]] QList<InvoiceLine> catalogue() const;
    void addCatalogueLine(qsizetype position);
    [[nodiscard]] QList<InvoiceLine> lineSuggestions() const;
    void applyLineSuggestion(qsizetype row, const InvoiceLine& line);
    [[nodiscard]] bool hasExemptRow() const;

    // Step 1: payment and options.
    void setMethod(const QString& method);
    void setKind(const QString& kind);
    void setMpp(bool mpp);
    void setLanguage(const QString& language);
    void setFxConfirmed(bool confirmed);
    void setIssueDate(const QDate& day);
    void setSaleDate(const QDate& day);
    void setDueDate(const QDate& day);
    [[nodiscard]] bool showsKindPicker() const { return !partiesLocked() && !amendMode(); }
    [[nodiscard]] bool canChangeCurrency() const;
    // Sets the currency, clears the confirmation and empties the rate fields.
    void chooseCurrency(const QString& currency);
    [[nodiscard]] QString fxBasisDate() const;
    [[nodiscard]] QString rateText() const;
    [[nodiscard]] QCoro::Task<void> fetchNbpRateForEditor();

    // Step 2.
    [[nodiscard]] QStringList sameOrderIssuedNumbers() const;
    // The preview of the document as it will be stored, paragraph by paragraph.
    [[nodiscard]] QList<PreviewParagraph> previewSummary() const;
    void setConfirmed(bool confirmed);

    // The check made before the current step is left.
    [[nodiscard]] bool validateEditorStep();
    // The primary button: the check, then the next step or, on the last, the issue.
    [[nodiscard]] QCoro::Task<void> advanceEditorStep();
    // Saves the draft (false) or issues (true); in amend mode stores the amended version.
    [[nodiscard]] QCoro::Task<void> saveInvoiceFromEditor(bool issue);
    // The guarded close.
    [[nodiscard]] QCoro::Task<void> closeInvoiceEditor();
    // The dialog is gone: nothing that still runs changes anything.
    void dispose();

    [[nodiscard]] std::shared_ptr<const bool> aliveToken() const { return m_alive; }

private:
    void changed();
    void refilled();
    void finish(std::optional<InvoiceDocument> result);

    InvoiceEditorInputs m_inputs;
    std::unique_ptr<InvoiceDraftEditor> m_editor;
    std::unique_ptr<Timer> m_lookupTimer;
    int m_lookupRun = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Validates the document, sends it with "demo_confirmed" as the action "amend_before_ksef" and
// stores the backend's version, which it gives.
[[nodiscard]] QCoro::Task<InvoiceDocument> amendIssuedInvoiceBeforeKsef(InvoiceRegistry& registry,
                                                                        InvoiceDocument document);

// `^\d{1,5}(\.\d{1,6})?$` after "," → ".", in millionths; throws AppError("Sprawdź kurs
// waluty.") or AppError("Kurs waluty musi być dodatni.").
[[nodiscard]] std::int64_t parseRateMicros(const QString& text);

// A typed decimal: "Podaj poprawną liczbę." ("Od 0 do 100%." for a percent), "Wartość jest
// zbyt duża." above 1000000, none when valid.
[[nodiscard]] std::optional<QString> validateDecimalField(const QString& text, bool positive,
                                                          bool percent);

// Thousandths or basis points as the preview writes them: 1000 → "1.0", 1250 → "1.25".
[[nodiscard]] QString previewDecimal(std::int64_t value, int scale);

}  // namespace korvina::invoices
