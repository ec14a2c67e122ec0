/*
 * Keeps monthly cycles that turn an issued invoice into fresh drafts. Cycles are read from the
 * settings into a working list, edited there in memory and written back as a whole. Preparing a
 * draft checks the date, syncs the register, saves the draft unless its id is already there, and
 * only then stores the advanced cycle. That order matters: if the last step fails, the cycle keeps
 * its old `draftId`, and the next try finds the draft instead of making a second one. Saving and
 * preparing share `busy`, so they do not overlap; adding and removing ignore it.
 */
#include "app/invoices/recurring_invoices.h"

#include "app/base/uuid.h"
#include "app/invoices/invoice_error_messages.h"
#include "app/invoices/invoice_formats.h"
#include "app/platform/app_error.h"

#include <algorithm>

namespace korvina::invoices {

namespace {

// Only a non-empty "orders" array counts as a bundle; a missing key, another type or an empty
// array does not.
bool listsOrders(const InvoiceDocument& document) {
    const json::value* orders = base::findValue(document.extras, "orders");
    return orders && orders->is_array() && !orders->as_array().empty();
}

// Work still running after the dialog has closed comes through here too, so `shown` is tested
// before the callback is called.
void redraw(const RecurringInvoicesTool& tool) {
    if (tool.shown && tool.onRedraw) tool.onRedraw();
}

}  // namespace

json::object recurringCycleToJson(const RecurringCycle& cycle) {
    return json::object{{"source", base::toJsonString(cycle.source)},
                        {"number", base::toJsonString(cycle.number)},
                        {"anchor", base::toJsonString(cycle.anchor)},
                        {"next", base::toJsonString(cycle.next)},
                        {"sequence", cycle.sequence},
                        {"draftId", base::toJsonString(cycle.draftId)}};
}

RecurringCycle recurringCycleFromJson(const json::object& o) {
    return RecurringCycle{.source = base::requireString(o, "source"),
                          .number = base::optionalString(o, "number").value_or(QString()),
                          .anchor = base::requireString(o, "anchor"),
                          .next = base::requireString(o, "next"),
                          .sequence = base::optionalInt(o, "sequence").value_or(1),
                          .draftId = base::requireString(o, "draftId")};
}

QList<RecurringCycle> recurringCyclesOf(const json::object& settings) {
    QList<RecurringCycle> cycles;
    const json::value* list = base::findValue(settings, "recurringInvoices");
    if (!list || list->is_null()) return cycles;
    // One unreadable entry fails the whole read rather than being dropped; otherwise the next save
    // would write the list back without it.
    for (const json::value& entry : base::asArray(*list, "recurringInvoices"))
        cycles.append(recurringCycleFromJson(base::asObject(entry, "recurringInvoices")));
    return cycles;
}

json::array recurringCyclesToJson(const QList<RecurringCycle>& cycles) {
    json::array list;
    for (const RecurringCycle& cycle : cycles) list.emplace_back(recurringCycleToJson(cycle));
    return list;
}

QDate recurringCycleDate(const QString& anchor, int n) {
    const QDate start = QDate::fromString(anchor, QStringLiteral("yyyy-MM-dd"));
    if (!start.isValid()) return {};
    // From the anchor's day every time, so a cycle returns to the 31st after a short month.
    const QDate first = QDate(start.year(), start.month(), 1).addMonths(n);
    // Anchor 31 January: n = 1 gives the last day of February, n = 2 gives 31 March, n = 13
    // February of the next year. Months are added to the first of the month, a day every month
    // has, and the day is limited only here.
    return QDate(first.year(), first.month(), std::min(start.day(), first.daysInMonth()));
}

bool isRecurringSource(const InvoiceDocument& document) {
    return document.state == QLatin1String("issued") && document.kind == QLatin1String("invoice") &&
           document.orderId.isEmpty() && !listsOrders(document);
}

// The anchor is the issue date, not today. An invoice issued four months ago therefore starts with
// a `next` already in the past, and each preparation moves it on by one month.
RecurringCycle newRecurringCycle(const InvoiceDocument& source) {
    return RecurringCycle{.source = source.id,
                          .number = source.number,
                          .anchor = source.issueDate,
                          .next = formatIsoDate(recurringCycleDate(source.issueDate, 1)),
                          .sequence = 1,
                          .draftId = base::generateUuidV4()};
}

RecurringCycle advancedRecurringCycle(const RecurringCycle& cycle) {
    RecurringCycle next = cycle;
    next.sequence = cycle.sequence + 1;
    // Counted from the anchor with the new sequence, not from the old `next`. With anchor 31
    // January, sequence 1 stands at the end of February and sequence 2 gives 31 March; a month
    // added to 28 February would give 28 March and lose the 31st.
    next.next = formatIsoDate(recurringCycleDate(cycle.anchor, static_cast<int>(next.sequence)));
    // The old id belongs to the draft just made. Kept, it would make the next preparation find
    // that draft and save nothing.
    next.draftId = base::generateUuidV4();
    return next;
}

InvoiceDocument draftFromRecurringSource(const InvoiceDocument& source, const QString& draftId,
                                         const QString& day, int paymentDays) {
    if (!isRecurringSource(source)) {
        throw AppError(QStringLiteral(
            "Cykl utwórz ze zwykłej faktury bez zlecenia. Zaliczki i korekty nie są szablonami "
            "cyklicznymi."));
    }
    if (paymentDays < 0 || paymentDays > 365)
        throw AppError(QStringLiteral("Termin musi wynosić od 0 do 365 dni."));
    const QDate issued = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    if (!issued.isValid()) throw AppError(QStringLiteral("Nieprawidłowa data szkicu."));
    // Starts from the template's extras, so its other keys go along in the patch and only those
    // set below differ.
    json::object extras = source.extras;
    extras["recurringSource"] = base::toJsonString(source.id);
    if (invoiceCurrencyOf(source) != QLatin1String("PLN")) {
        // A month later the old rate no longer applies: fetch and confirm it again.
        extras["fxConfirmed"] = false;
        extras["fxRateMicros"] = 0;
        extras["fxDate"] = "";
        extras["fxTable"] = "";
        extras["fxBasisDate"] = base::toJsonString(day);
    }
    // The template is issued, so its number, payments, settlement and links to other documents are
    // blanked; they tell of that invoice, not of the new one. The due date counts calendar days
    // across month ends: 31 January plus 14 is 14 February.
    const json::object patch{
        {"id", base::toJsonString(draftId)},
        {"issueDate", base::toJsonString(day)},
        {"saleDate", base::toJsonString(day)},
        {"dueDate", base::toJsonString(formatIsoDate(issued.addDays(paymentDays)))},
        {"state", "draft"},
        {"number", ""},
        {"revision", 0},
        {"payments", json::array{}},
        {"pendingSync", false},
        {"proformaId", ""},
        {"proformaNumber", ""},
        {"convertedTo", ""},
        {"convertedNumber", ""},
        {"settlement", json::object{}},
        {"extras", std::move(extras)}};
    return copyInvoiceWithPatch(source, patch);
}

std::shared_ptr<RecurringInvoicesTool> openRecurringInvoices(
    const QList<InvoiceDocument>& documents, const json::object& settings) {
    auto tool = std::make_shared<RecurringInvoicesTool>();
    for (const InvoiceDocument& d : documents) {
        if (isRecurringSource(d)) tool->templates.append(d);
    }
    tool->cycles = recurringCyclesOf(settings);
    return tool;
}

// Compared by id against the working list, so a template is free again as soon as its cycle is
// removed, before anything is saved.
QList<InvoiceDocument> templatesWithoutCycle(const RecurringInvoicesTool& tool) {
    QList<InvoiceDocument> free;
    for (const InvoiceDocument& d : tool.templates) {
        const bool used = std::any_of(tool.cycles.begin(), tool.cycles.end(),
                                      [&](const RecurringCycle& c) { return c.source == d.id; });
        if (!used) free.append(d);
    }
    return free;
}

// Changes the working list only. It reaches the settings with saveRecurringCycles, or together
// with the next prepared draft, which stores the whole list.
void addRecurringCycle(RecurringInvoicesTool& tool, const InvoiceDocument& source) {
    tool.cycles.append(newRecurringCycle(source));
    redraw(tool);
}

void removeRecurringCycle(RecurringInvoicesTool& tool, qsizetype index) {
    if (index < 0 || index >= tool.cycles.size()) return;
    tool.cycles.removeAt(index);
    redraw(tool);
}

QCoro::Task<void> saveRecurringCycles(std::shared_ptr<RecurringInvoicesTool> tool,
                                      RecurringInvoicesScreen screen) {
    if (tool->busy) co_return;
    tool->busy = true;
    redraw(*tool);
    try {
        QCoro::Task<void> updating = screen.updateSettings(
            json::object{{"recurringInvoices", recurringCyclesToJson(tool->cycles)}});
        co_await std::move(updating);
        // Closes only after the settings were stored; on a failure the dialog stays open with the
        // working list untouched, and the save can be repeated.
        if (tool->shown && screen.closeDialog) screen.closeDialog();
    } catch (...) {
        screen.showSnack(mapInvoiceErrorMessage(std::current_exception()));
    }
    if (!tool->shown) co_return;
    tool->busy = false;
    redraw(*tool);
}

QCoro::Task<void> prepareRecurringDraft(std::shared_ptr<RecurringInvoicesTool> tool,
                                        qsizetype index, RecurringInvoicesScreen screen) {
    // Checked before the first wait; after it the index is not used again, because the list may
    // have shifted.
    if (tool->busy || index < 0 || index >= tool->cycles.size()) co_return;
    tool->busy = true;
    redraw(*tool);
    try {
        // A copy, since entries can be added or removed during the waits below. Its `draftId` is
        // what finds the entry again.
        const RecurringCycle cycle = tool->cycles.at(index);
        const auto source =
            std::find_if(tool->templates.begin(), tool->templates.end(),
                         [&](const InvoiceDocument& d) { return d.id == cycle.source; });
        if (source == tool->templates.end())
            throw AppError(QStringLiteral("Brak faktury źródłowej."));
        // Compared as text, which follows date order because "yyyy-MM-dd" has fixed width with the
        // year first. A cycle due today passes.
        if (cycle.next > formatIsoDate(screen.today))
            throw AppError(QStringLiteral("Termin kolejnego szkicu jeszcze nie nadszedł."));
        // Copied so that no iterator into the templates is held across a wait.
        const InvoiceDocument sourceDocument = *source;

        // Synced before the check, so a draft saved by an earlier, half-finished try is seen.
        QCoro::Task<QList<InvoiceDocument>> syncing = screen.syncRegistry();
        const QList<InvoiceDocument> documents = co_await std::move(syncing);
        const bool made =
            std::any_of(documents.begin(), documents.end(),
                        [&](const InvoiceDocument& d) { return d.id == cycle.draftId; });
        if (!made) {
            // Dated with the cycle's planned day, not today: a cycle due on the 5th and prepared
            // on the 9th gives a draft of the 5th.
            QCoro::Task<InvoiceDocument> saving = screen.saveDraft(draftFromRecurringSource(
                sourceDocument, cycle.draftId, cycle.next, screen.paymentDays));
            (void)co_await std::move(saving);
        }

        const RecurringCycle advanced = advancedRecurringCycle(cycle);
        // The working list may have changed while awaiting: replace this cycle by its draft id.
        QList<RecurringCycle> cycles = tool->cycles;
        // If the cycle was removed during the wait nothing matches, and it is not brought back.
        for (RecurringCycle& c : cycles) {
            if (c.draftId == cycle.draftId) c = advanced;
        }
        QCoro::Task<void> updating = screen.updateSettings(
            json::object{{"recurringInvoices", recurringCyclesToJson(cycles)}});
        co_await std::move(updating);
        // The working list moves on only after the settings were stored. It is searched afresh, as
        // it may have changed during that wait as well.
        for (RecurringCycle& c : tool->cycles) {
            if (c.draftId == cycle.draftId) c = advanced;
        }
        QCoro::Task<void> reloading = screen.reloadRegistry();
        co_await std::move(reloading);
        redraw(*tool);
        screen.showSnack(
            QStringLiteral("Szkic gotowy na liście faktur. Sprawdź dane przed wystawieniem."));
    } catch (...) {
        screen.showSnack(mapInvoiceErrorMessage(std::current_exception()));
    }
    // The messages above belong to the screen and appear even with the dialog closed; only the
    // dialog's own state is left alone then.
    if (!tool->shown) co_return;
    tool->busy = false;
    redraw(*tool);
}

}  // namespace korvina::invoices
