#pragma once

#include "app/base/json.h"
#include "app/base/serial_task.h"
#include "app/core/app_data.h"
#include "app/invoices/invoice_document.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace korvina {
class Clock;
class Timer;
}  // namespace korvina

namespace korvina::invoices {

struct InvoiceRegistry;

// The VAT every order is priced with, whatever the invoice settings or the company hold.
inline constexpr const char* kOrderPricingVat = "23";

// One line of the editor: five texts (name, quantity, price, unit, discount in per cent) and
// two choices (the VAT text and the price mode "net" or "gross").
struct LineRowEditor {
    QString name{};
    QString quantity{};
    QString price{};
    QString unit{};
    QString discount{};
    QString vat{};
    QString priceMode = QStringLiteral("net");

    friend bool operator==(const LineRowEditor&, const LineRowEditor&) = default;
};

enum class LineRowField { Name, Quantity, Price, Unit, Discount };

// The five texts of a row in their order.
[[nodiscard]] std::array<QString, 5> lineRowControllers(const LineRowEditor& row);

// What the editor dialog opens with.
struct InvoiceDraftInputs {
    json::object settings{};
    QList<InvoiceDocument> documents{};
    std::optional<InvoiceDocument> document{};
    std::optional<core::Order> order{};
    int initialStep = 0;
    bool amendMode = false;
};

// The document side of the invoice editor's state and the dialog flags its autosave reads.
// Every change of a text, a row or a choice made through the setters schedules the autosave:
// 900 ms after the last change the draft is stored locally (queueInvoiceDraftSync).
class InvoiceDraftEditor {
public:
    // `registry` may be null: every autosave then fails with its status text.
    InvoiceDraftEditor(Clock& clock, InvoiceRegistry* registry);
    ~InvoiceDraftEditor();
    InvoiceDraftEditor(const InvoiceDraftEditor&) = delete;
    InvoiceDraftEditor& operator=(const InvoiceDraftEditor&) = delete;

    // The 13 text fields in their order.
    [[nodiscard]] static const QStringList& textFieldKeys();

    InvoiceDocument document{};
    QString kind{};
    QString currency{};
    QString language{};
    bool mpp = false;
    bool fxConfirmed = false;
    json::object fx{};  // those of fxRateMicros, fxDate, fxTable, fxBasisDate that are set
    QString method{};
    QString orderId{};
    QString orderNumber{};
    QDate issueDate{};
    QDate saleDate{};
    QDate dueDate{};

    // The dialog's flags that the autosave uses.
    int step = 0;
    bool busy = false;
    bool dirty = false;
    bool confirmed = false;
    bool amendMode = false;
    bool shown = true;  // false once the dialog has closed: late results change nothing
    QString statusText{};
    // Called when the state changed and the dialog should draw it again.
    std::function<void()> onRedraw{};

    [[nodiscard]] QString text(const QString& key) const { return m_texts.value(key); }
    // Sets a text field; a changed text schedules the autosave.
    void setText(const QString& key, const QString& text);
    // Sets the known keys' texts without scheduling anything (the opening values).
    void loadTexts(const QHash<QString, QString>& texts);

    [[nodiscard]] const QList<LineRowEditor>& rows() const { return m_rows; }
    // Appends a row filled from the line (addLineRow); schedules nothing by itself.
    void appendRow(const InvoiceLine& line);
    void removeRow(qsizetype index);
    void clearRows() { m_rows.clear(); }
    void setRowText(qsizetype index, LineRowField field, const QString& text);
    void setRowVat(qsizetype index, const QString& vat);
    void setRowPriceMode(qsizetype index, const QString& mode);
    // Choosing a currency clears the confirmation and empties the rate fields.
    void setCurrency(const QString& currency);

    [[nodiscard]] Clock& clock() const { return m_clock; }
    [[nodiscard]] InvoiceRegistry* registry() const { return m_registry; }
    [[nodiscard]] bool autosavePending() const;
    void cancelAutosave();
    // (Re)starts the 900 ms autosave timer.
    void restartAutosave();
    [[nodiscard]] base::SerialChain& saveChain() { return m_saveChain; }
    // Completes once every local save queued so far has finished.
    [[nodiscard]] QCoro::Task<void> waitForSaveChain();
    // Stays true while the editor exists; a coroutine checks it after each wait.
    [[nodiscard]] std::shared_ptr<const bool> aliveToken() const { return m_alive; }

    void redraw() const;

private:
    Clock& m_clock;
    InvoiceRegistry* m_registry;
    QHash<QString, QString> m_texts;
    QList<LineRowEditor> m_rows;
    std::unique_ptr<Timer> m_autosave;
    base::SerialChain m_saveChain;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Fills the editor when the dialog opens: a new draft from the settings and the company
// unless a document is given; its kind, currency, language, flags and rates; the settings'
// logo for a draft without one; a correction's original lines; dates, texts and rows; then the
// order. Throws AppError("Najpierw wybierz lakiernię.") for a new draft without a company.
void initInvoiceDraftEditor(InvoiceDraftEditor& editor, const core::AppData& app,
                            const InvoiceDraftInputs& inputs);

// Buyer, order link and rows from a shop order; an internal order changes nothing. The rows
// carry the VAT the order was priced with.
void fillDraftFromOrder(InvoiceDraftEditor& editor, const core::AppData& app,
                        const core::Order& order);

// The invoice lines of an order: painting, surface preparation, sandblasting and primer, each
// when its quantity and price are above 0, net-priced when the order adds VAT and gross-priced
// otherwise; without any, one gross line of the order's revenueGross.
[[nodiscard]] QList<InvoiceLine> orderInvoiceLines(
    const core::Order& order, const QString& vat = QString::fromLatin1(kOrderPricingVat));

void fillBuyerFromCustomer(InvoiceDraftEditor& editor, const core::Customer& customer);
[[nodiscard]] std::optional<core::Customer> findCustomerById(const core::AppData& app,
                                                             const QString& id);

// Appends a row for the line and lets its texts schedule the autosave.
void addLineRow(InvoiceDraftEditor& editor, const InvoiceLine& line);
[[nodiscard]] LineRowEditor lineRowOf(const InvoiceLine& line);
[[nodiscard]] InvoiceLine lineFromRow(const LineRowEditor& row);

// "," or "." as separator; a text that does not read as a finite number gives 0.
[[nodiscard]] double parseDecimalOrZero(const QString& text);
// The shortest text that reads back as the same number, always with a fraction, "," for ".":
// 1 → "1,0", 1.5 → "1,5".
[[nodiscard]] QString formatDecimalComma(double number);

[[nodiscard]] bool isFinalOrFinalCorrection(const InvoiceDraftEditor& editor);

// Marks the form changed, clears the preview's confirmation and restarts the 900 ms timer.
void scheduleDraftAutosave(InvoiceDraftEditor& editor);

// The document the form describes now; the editor's document itself is not changed. Throws
// when the form cannot be read into a document.
[[nodiscard]] InvoiceDocument documentFromDraftEditor(const InvoiceDraftEditor& editor);

// The local autosave of the draft: only outside amend mode, while not busy and with changes.
// Queues the save (marked pendingSync) after the earlier ones and sets the status text from
// its outcome while the dialog is shown; a form that cannot be read saves nothing.
[[nodiscard]] QCoro::Task<void> queueInvoiceDraftSync(InvoiceDraftEditor& editor);

}  // namespace korvina::invoices
