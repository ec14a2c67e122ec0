#pragma once

#include "app/base/json.h"
#include "app/invoices/invoice_document.h"

#include <QDate>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace korvina::invoices {

// One monthly cycle of `recurringInvoices`. `draftId` is chosen before the draft is made, so a
// repeated or concurrent preparation finds the draft it made instead of making a second one.
struct RecurringCycle {
    QString source{};  // the template's id
    QString number{};
    QString anchor{};  // "yyyy-MM-dd": every cycle date counts from it
    QString next{};
    std::int64_t sequence = 1;
    QString draftId{};

    friend bool operator==(const RecurringCycle&, const RecurringCycle&) = default;
};

// The keys in their order: source, number, anchor, next, sequence, draftId.
[[nodiscard]] json::object recurringCycleToJson(const RecurringCycle& cycle);
// A missing `sequence` reads as 1; throws base::JsonError for a missing text.
[[nodiscard]] RecurringCycle recurringCycleFromJson(const json::object& o);
// The settings' cycles; none when absent. Throws base::JsonError for an unreadable entry.
[[nodiscard]] QList<RecurringCycle> recurringCyclesOf(const json::object& settings);
[[nodiscard]] json::array recurringCyclesToJson(const QList<RecurringCycle>& cycles);

// The n-th monthly date after the anchor, on the anchor's day or the month's last day when the
// month is shorter. Invalid for an anchor that is no date.
[[nodiscard]] QDate recurringCycleDate(const QString& anchor, int n);

// An issued plain invoice of no order and no bundle.
[[nodiscard]] bool isRecurringSource(const InvoiceDocument& document);

// A new cycle of the template: next one month after its issue date, sequence 1, a new draftId.
[[nodiscard]] RecurringCycle newRecurringCycle(const InvoiceDocument& source);
// The cycle after a prepared draft: the next sequence and date and a new draftId.
[[nodiscard]] RecurringCycle advancedRecurringCycle(const RecurringCycle& cycle);

// The draft copy of the template dated `day`, due `paymentDays` calendar days later, marked
// with extras `recurringSource`; a foreign currency needs its rate fetched anew. Throws
// AppError for a template of the wrong kind or payment days outside 0 to 365.
[[nodiscard]] InvoiceDocument draftFromRecurringSource(const InvoiceDocument& source,
                                                       const QString& draftId, const QString& day,
                                                       int paymentDays);

// What the "Faktury cykliczne — szkice" dialog works on; `shown` goes false when it closes.
struct RecurringInvoicesTool {
    QList<InvoiceDocument> templates{};
    QList<RecurringCycle> cycles{};
    bool busy = false;
    bool shown = true;
    std::function<void()> onRedraw{};
};

// What the register screen lends to the tool.
struct RecurringInvoicesScreen {
    QDate today{};
    int paymentDays = 14;  // the settings' `days`
    std::function<QCoro::Task<QList<InvoiceDocument>>()> syncRegistry{};
    std::function<QCoro::Task<InvoiceDocument>(InvoiceDocument)> saveDraft{};
    // updateInvoiceSettings against the screen's copy, which it then replaces.
    std::function<QCoro::Task<void>(json::object)> updateSettings{};
    std::function<QCoro::Task<void>()> reloadRegistry{};
    std::function<void(QString)> showSnack{};
    std::function<void()> closeDialog{};
};

// The templates among the documents and the stored cycles.
[[nodiscard]] std::shared_ptr<RecurringInvoicesTool> openRecurringInvoices(
    const QList<InvoiceDocument>& documents, const json::object& settings);
// Templates not yet used by a cycle of the working list ("Co miesiąc").
[[nodiscard]] QList<InvoiceDocument> templatesWithoutCycle(const RecurringInvoicesTool& tool);
void addRecurringCycle(RecurringInvoicesTool& tool, const InvoiceDocument& source);
void removeRecurringCycle(RecurringInvoicesTool& tool, qsizetype index);

// "Zapisz cykle": stores the working list and closes; a failure is a snack message.
[[nodiscard]] QCoro::Task<void> saveRecurringCycles(std::shared_ptr<RecurringInvoicesTool> tool,
                                                    RecurringInvoicesScreen screen);
// "Przygotuj szkic": once `next` has come, makes the draft under the cycle's draftId unless the
// register already holds it, then stores the advanced cycle. Failures are snack messages.
[[nodiscard]] QCoro::Task<void> prepareRecurringDraft(std::shared_ptr<RecurringInvoicesTool> tool,
                                                      qsizetype index,
                                                      RecurringInvoicesScreen screen);

}  // namespace korvina::invoices
