// The document menu: which entries each document gets, the drafts it builds, how its keys
// reach the screen's operations, and the reminder, detail and bundle pieces it opens.
#include "app/invoices/document_actions.h"

#include "app/invoices/invoice_advances.h"
#include "app/invoices/invoice_detail.h"
#include "app/invoices/invoice_settlement.h"
#include "app/invoices/new_invoice_documents.h"
#include "app/invoices/order_bundle_selection.h"
#include "app/invoices/output/invoice_pdf_files.h"
#include "app/invoices/payment_reminders.h"
#include "app/platform/app_error.h"
#include "tests/invoices/settlement_fixtures.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

const QString kOwner = QStringLiteral("owner");
// Fixed, so the expected dates hold on every run; the 14-day due date counted from it is
// 2026-04-24.
const QDate kToday(2026, 4, 10);

// Keeps the menu's order and any repeated key, so comparing the joined keys also checks position
// and duplicates.
QStringList keysOf(const QList<DocumentActionItem>& items) {
    QStringList keys;
    for (const DocumentActionItem& i : items) keys << i.key;
    return keys;
}

// A missing key gives an empty string, which fails the comparison with the expected label.
QString labelOf(const QList<DocumentActionItem>& items, const QString& key) {
    for (const DocumentActionItem& i : items)
        if (i.key == key) return i.label;
    return {};
}

// One line of one unit at 23% VAT, priced gross, so the amount owed is the number passed in. The
// result is already issued; tests that need a draft or another kind change it afterwards.
InvoiceDocument invoiceWorth(std::int64_t gross, json::array payments = {}) {
    InvoiceDocument d = issuedInvoice({grossLine(1000, gross, "23")});
    d.payments = std::move(payments);
    return d;
}

TEST(DocumentActionItems, eachKindAndStateGetsExactlyItsEntries) {
    InvoiceDocument draft = invoiceWorth(12300);
    draft.state = QStringLiteral("draft");
    InvoiceDocument paid = invoiceWorth(12300, {paymentMap("p1", 12300)});
    // Paid 15000 against 12300, so 2700 grosze are to be returned. The "pay" entry stays, but its
    // label turns into a refund further down.
    InvoiceDocument overpaid = invoiceWorth(12300, {paymentMap("p1", 15000)});
    InvoiceDocument correction = invoiceWorth(1000);
    correction.kind = QStringLiteral("correction");
    const InvoiceDocument bareProforma = proformaWith({});
    InvoiceDocument converted = proformaWith({});
    converted.convertedTo = QStringLiteral("inv-1");
    const InvoiceDocument funded = proformaWith({paymentMap("r1", 50000)});

    // The entries shared by the issued documents that offer no reminder. The reminder goes right
    // after "view", so those cases spell out their whole list.
    const QString base = QStringLiteral("view pdf print share ksef_send ksef");
    struct Case {
        const char* what;
        InvoiceDocument document;
        QString keys;
    } cases[] = {
        {"draft", draft, QStringLiteral("view edit pdf print share ksef_send ksef delete")},
        {"unpaid invoice", invoiceWorth(12300),
         QStringLiteral("view remind pdf print share ksef_send ksef pay copy correct")},
        {"paid invoice", paid, base + QStringLiteral(" copy correct")},
        {"overpaid invoice", overpaid, base + QStringLiteral(" pay copy correct")},
        {"correction owing", correction,
         QStringLiteral("view remind pdf print share ksef_send ksef pay correct")},
        {"proforma, nothing paid", bareProforma, base + QStringLiteral(" pay copy advance final")},
        {"proforma with free money", funded,
         base + QStringLiteral(" refund_unallocated pay copy advance final")},
        {"converted proforma", converted, base},
    };
    // Each document is passed as the only one in the list, so no advance or correction elsewhere
    // can change its entries.
    for (const Case& c : cases)
        EXPECT_EQ(keysOf(documentActionItems(c.document, {c.document}, kOwner)).join(' '), c.keys)
            << c.what;

    // Paid in full with the money still free: a refund is offered, a payment is not.
    const InvoiceDocument settled = proformaWith({paymentMap("r1", 123000)});
    // Moves all 123000 grosze of payment r1 to the advance. It is left out of the first check
    // below and added in the last one, where the refund and the copy disappear.
    const InvoiceDocument advance = advanceOf("a1", 123000, {transferOf("a1", "r1", 123000)});
    EXPECT_EQ(keysOf(documentActionItems(settled, {settled}, kOwner)).join(' '),
              base + QStringLiteral(" refund_unallocated copy advance final"));

    // One key can carry different labels: "pay" records a payment or a refund depending on the
    // balance, and "copy" on a proforma makes an invoice from it.
    EXPECT_EQ(labelOf(documentActionItems(overpaid, {}, kOwner), "pay"), "Zarejestruj zwrot");
    EXPECT_EQ(labelOf(documentActionItems(invoiceWorth(100), {}, kOwner), "pay"), "Dodaj wpłatę");
    EXPECT_EQ(labelOf(documentActionItems(correction, {}, kOwner), "correct"),
              "Wystaw kolejną korektę");
    EXPECT_EQ(labelOf(documentActionItems(paid, {}, kOwner), "copy"), "Wystaw podobną");
    EXPECT_EQ(labelOf(documentActionItems(bareProforma, {}, kOwner), "copy"), "Faktura z proformy");
    EXPECT_EQ(labelOf(documentActionItems(bareProforma, {}, kOwner), "final"),
              "Rozlicz zaliczki — faktura końcowa");

    // Once an advance took the money the proforma is settled by its final invoice, not
    // converted: no pay, no refund and no "Faktura z proformy".
    EXPECT_EQ(keysOf(documentActionItems(settled, {settled, advance}, kOwner)).join(' '),
              base + QStringLiteral(" advance final"));

    // Invoices are the owner's: other roles get no entries at all.
    for (const char* role : {"manager", "worker", ""})
        EXPECT_TRUE(documentActionItems(draft, {draft}, QString::fromLatin1(role)).isEmpty())
            << role;
}

// A copy keeps what describes the deal (parties, lines, order) and drops what belongs to the
// source document alone: number, settlement, payments and dates.
TEST(NewDraftFromDocument, keepsPartiesAndLinesAndStartsAFreshUnpaidInvoice) {
    // Starts from an advance turned final, so there really is a settlement and a payment for the
    // copy to lose.
    InvoiceDocument final = advanceOf("f1", 50000, {paymentMap("p1", 50000)});
    final.kind = QStringLiteral("final");
    final.orderId = QStringLiteral("o1");
    final.orderNumber = QStringLiteral("ZL/2026/0001");
    const InvoiceDocument copy = newDraftFromDocument(final, QStringLiteral("new-id"), kToday);
    EXPECT_EQ(copy.id, "new-id");
    EXPECT_EQ(copy.kind, "invoice");
    EXPECT_EQ(copy.state, "draft");
    EXPECT_EQ(copy.number, "");
    EXPECT_TRUE(copy.settlement.empty());
    EXPECT_TRUE(copy.payments.empty());
    EXPECT_EQ(copy.proformaId, "");
    EXPECT_EQ(copy.issueDate, "2026-04-10");
    EXPECT_EQ(copy.saleDate, "2026-04-10");
    // Fourteen days after the issue date: 10 April plus 14 is 24 April.
    EXPECT_EQ(copy.dueDate, "2026-04-24");
    EXPECT_EQ(copy.lines, final.lines);
    EXPECT_EQ(copy.buyer, final.buyer);
    EXPECT_EQ(copy.orderId, "o1");

    // From a proforma in EUR: linked to it, and the rate must be confirmed again.
    InvoiceDocument eur = proformaWith({});
    // A confirmed rate belongs to the date it was taken for. The copy keeps the currency but
    // resets the confirmation, the date and the rate.
    eur.extras = json::object{{"currency", "EUR"},
                              {"fxConfirmed", true},
                              {"fxDate", "2026-04-01"},
                              {"fxRateMicros", 4300000}};
    const InvoiceDocument fromEur = newDraftFromDocument(eur, QStringLiteral("x"), kToday);
    EXPECT_EQ(fromEur.proformaId, "pf");
    EXPECT_EQ(fromEur.proformaNumber, "PF/0001/2026");
    EXPECT_EQ(
        fromEur.extras,
        (json::object{
            {"currency", "EUR"}, {"fxConfirmed", false}, {"fxDate", ""}, {"fxRateMicros", 0}}));
    InvoiceDocument pln = proformaWith({});
    // With no currency set there is no rate to reset, so the extras are copied unchanged, even the
    // confirmation flag.
    pln.extras = json::object{{"fxConfirmed", true}, {"logo", "abc"}};
    EXPECT_EQ(newDraftFromDocument(pln, QStringLiteral("x"), kToday).extras, pln.extras);

    // A bundle invoice's orders are billed already: the copy does not bill them again.
    InvoiceDocument bundle = invoiceWorth(1000);
    bundle.extras =
        json::object{{"orders", json::array{json::object{{"id", "o1"}}}}, {"logo", "abc"}};
    const InvoiceDocument fromBundle = newDraftFromDocument(bundle, QStringLiteral("x"), kToday);
    EXPECT_EQ(fromBundle.extras, (json::object{{"logo", "abc"}}));
    // The copy has a new id, so had it kept the orders list, the bundle would be reported as an
    // invoice for the same order o1.
    EXPECT_TRUE(sameOrderIssuedInvoices(fromBundle, {bundle}).isEmpty());
}

TEST(NewCorrectionDraft, correctsTheLinesAsTheyStandAfterEveryIssuedCorrection) {
    const InvoiceDocument invoice = invoiceWorth(10000);
    const InvoiceDocument first = newCorrectionDraft(invoice, {invoice}, "k1", "2026-04-10");
    EXPECT_EQ(first.kind, "correction");
    EXPECT_EQ(first.originalId, invoice.id);
    EXPECT_EQ(first.originalNumber, invoice.number);
    EXPECT_EQ(first.originalIssueDate, invoice.issueDate);
    EXPECT_EQ(first.issueDate, "2026-04-10");
    EXPECT_EQ(first.dueDate, "2026-04-10");
    EXPECT_EQ(first.saleDate, invoice.saleDate);
    // The old lines are negated and then repeated as they were, so an untouched correction sums to
    // zero (-10000 + 10000) and the user edits the second half.
    EXPECT_EQ(first.lines, negatedLines(invoice.lines) + invoice.lines);
    EXPECT_EQ(first.settlement.at("correctionSequence").as_int64(), 1);
    EXPECT_EQ(first.settlement.at("originalGross").as_int64(), 10000);
    // The first correction has no predecessor, which is stored as an empty string, not as a
    // missing key.
    EXPECT_EQ(first.settlement.at("previousCorrectionId").as_string(), "");

    // Two issued corrections: the third starts from the latest one's replacement lines.
    const auto issued = [&](const QString& id, int sequence, std::int64_t gross) {
        // Each correction is built against the bare invoice and would get sequence 1, so the
        // sequence, number and replacement lines are set by hand.
        InvoiceDocument c = newCorrectionDraft(invoice, {invoice}, id, "2026-04-01");
        c.state = QStringLiteral("issued");
        c.number = QStringLiteral("KOR/") + id;
        c.replacementLines = {grossLine(1000, gross, "23")};
        c.settlement["correctionSequence"] = sequence;
        return c;
    };
    const InvoiceDocument k1 = issued("k1", 1, 9000);
    const InvoiceDocument k2 = issued("k2", 2, 8000);
    const QList<InvoiceDocument> all{invoice, k1, k2};
    // The invoice is worth 10000, k1 brought it to 9000 and k2 to 8000. The third correction must
    // negate the 8000 line; negating the invoice's own line would take back 2000 grosze twice.
    const InvoiceDocument third = newCorrectionDraft(invoice, all, "k3", "2026-04-10");
    EXPECT_EQ(third.settlement.at("correctionSequence").as_int64(), 3);
    EXPECT_EQ(third.settlement.at("previousCorrectionId").as_string(), "k2");
    EXPECT_EQ(third.settlement.at("previousCorrectionNumber").as_string(), "KOR/k2");
    EXPECT_EQ(third.lines, negatedLines(k2.replacementLines) + k2.replacementLines);
    // The state before this correction is stored too, so its original gross is 8000, not the
    // invoice's 10000.
    EXPECT_EQ(third.originalLines, k2.replacementLines);
    EXPECT_EQ(third.settlement.at("originalGross").as_int64(), 8000);
}

// What a test screen records: the hooks called in order, the documents handed to them and the
// messages shown. busy is the guard's flag and confirm is the answer given to the delete question,
// "no" unless a test changes it.
struct Calls {
    QStringList log;
    bool busy = false;
    bool confirm = false;
    QList<InvoiceDocument> opened;
    QStringList messages;
};

// A screen whose guard refuses while busy, like runInvoiceActionAndReload.
DocumentActionScreen screenFor(Calls& calls, QList<InvoiceDocument> documents) {
    DocumentActionScreen s;
    // The hooks below keep a reference to calls, so calls must outlive the screen and any task
    // started from it.
    s.documents = std::move(documents);
    s.today = [] { return kToday; };
    // A fixed id lets tests tell a newly made document from one that was reopened.
    s.newId = [] { return QStringLiteral("new-id"); };
    // The action is taken by value, so it lives in this coroutine's frame until the awaited task
    // ends. A lambda coroutine reads its captures from the lambda object, which must therefore not
    // be destroyed earlier.
    s.runGuarded = [&calls](std::function<QCoro::Task<void>()> action) -> QCoro::Task<void> {
        // A nested call returns without running its action and without an error, so an operation
        // guarded twice would simply do nothing.
        if (calls.busy) co_return;
        calls.busy = true;
        QCoro::Task<void> running = action();
        co_await std::move(running);
        calls.busy = false;
    };
    s.showMessage = [&calls](QString m) { calls.messages << m; };
    // Makes a hook that logs its name, with "+busy" when it was called inside the guard, and keeps
    // the document it received.
    const auto record = [&calls](const char* name) {
        return [&calls, name](InvoiceDocument d) -> QCoro::Task<void> {
            // A guarded hook run again inside the guard would be refused here.
            calls.log << QString::fromLatin1(name) + (calls.busy ? "+busy" : "");
            calls.opened << d;
            co_return;
        };
    };
    s.openEditor = record("editor");
    s.showHistory = record("history");
    s.showReminder = record("remind");
    s.savePdf = record("pdf");
    s.printPdf = record("print");
    s.sharePdf = record("share");
    s.openKsef = record("ksef_send");
    s.exportKsefXml = record("ksef");
    s.showAdvance = record("advance");
    // Payment and refund share one hook, and the flag tells them apart in the log.
    s.showPayment = [&calls](InvoiceDocument, bool refund) -> QCoro::Task<void> {
        calls.log << (refund ? QStringLiteral("refund") : QStringLiteral("pay"));
        co_return;
    };
    // Logs the question and answers from calls.confirm.
    s.confirmDelete = [&calls]() -> QCoro::Task<bool> {
        calls.log << QStringLiteral("confirm");
        co_return calls.confirm;
    };
    return s;
}

TEST(RunDocumentAction, eachKeyReachesItsOperationAndThePdfRunsInsideOneGuard) {
    const InvoiceDocument invoice = invoiceWorth(12300);
    // "+busy" is expected only for the three PDF operations, which rely on the guard being taken
    // for them. The other hooks must be called outside it, as they may take the guard themselves.
    // An unknown key calls nothing.
    const std::pair<const char*, const char*> table[] = {{"view", "history"},
                                                         {"edit", "editor"},
                                                         {"remind", "remind"},
                                                         {"pdf", "pdf+busy"},
                                                         {"print", "print+busy"},
                                                         {"share", "share+busy"},
                                                         {"ksef_send", "ksef_send"},
                                                         {"ksef", "ksef"},
                                                         {"pay", "pay"},
                                                         {"refund_unallocated", "refund"},
                                                         {"advance", "advance"},
                                                         {"unknown", ""}};
    // A fresh recorder per key, so the joined log also shows that exactly one hook ran.
    for (const auto& [key, expected] : table) {
        Calls calls;
        test::waitFor(runDocumentAction(screenFor(calls, {invoice}), invoice, key));
        EXPECT_EQ(calls.log.join(','), QString::fromLatin1(expected)) << key;
        // The guard must be released afterwards, or the screen would refuse every later action.
        EXPECT_FALSE(calls.busy) << key;
    }

    // "copy" opens the new draft, not the source.
    Calls calls;
    test::waitFor(runDocumentAction(screenFor(calls, {invoice}), invoice, "copy"));
    // Stops the test here when nothing was opened, since the next lines index the list.
    ASSERT_EQ(calls.opened.size(), 1);
    EXPECT_EQ(calls.opened[0].id, "new-id");
    EXPECT_EQ(calls.opened[0].state, "draft");
}

TEST(RunDocumentAction, deleteAsksFirstAndAnswerNoChangesNothing) {
    InvoiceDocument draft = invoiceWorth(100);
    draft.state = QStringLiteral("draft");
    Calls calls;
    DocumentActionScreen screen = screenFor(calls, {draft});
    int guarded = 0;
    // Replaces the guard with a counter that never runs the action. After a "no" the count must
    // stay 0: the question comes before the guard and the delete does not start.
    screen.runGuarded = [&guarded](std::function<QCoro::Task<void>()>) -> QCoro::Task<void> {
        ++guarded;
        co_return;
    };
    test::waitFor(runDocumentAction(screen, draft, "delete"));
    EXPECT_EQ(calls.log, QStringList{"confirm"});
    EXPECT_EQ(guarded, 0);
}

TEST(CorrectDocument, correctsTheBaseReopensItsDraftAndRefusesASettledAdvance) {
    const InvoiceDocument invoice = invoiceWorth(10000);
    // An issued first correction, so the next one on the same invoice has sequence 2.
    InvoiceDocument k1 = newCorrectionDraft(invoice, {invoice}, "k1", "2026-04-01");
    k1.state = QStringLiteral("issued");
    k1.number = QStringLiteral("KOR/1");

    {  // A further correction corrects the invoice, never the previous correction.
        Calls calls;
        // Called on k1, yet the new draft points at the invoice: the base document is looked up
        // through the correction's original id.
        test::waitFor(correctDocument(screenFor(calls, {invoice, k1}), k1));
        ASSERT_EQ(calls.opened.size(), 1);
        EXPECT_EQ(calls.opened[0].originalId, invoice.id);
        EXPECT_EQ(calls.opened[0].id, "new-id");
        EXPECT_EQ(calls.opened[0].settlement.at("correctionSequence").as_int64(), 2);
    }
    {  // A correction draft already started is reopened, not started twice.
        // The opened id tells the cases apart: "k2" is the waiting draft, "new-id" would be a
        // second one.
        const InvoiceDocument started = newCorrectionDraft(invoice, {invoice}, "k2", "2026-04-02");
        Calls calls;
        test::waitFor(correctDocument(screenFor(calls, {invoice, k1, started}), invoice));
        ASSERT_EQ(calls.opened.size(), 1);
        EXPECT_EQ(calls.opened[0].id, "k2");
    }
    {  // An advance that a final invoice settles is corrected through the final invoice.
        // Both documents come from the same helper and so belong to the same proforma, which is
        // how the final invoice is found to settle the advance.
        const InvoiceDocument advance = advanceOf("a1", 50000, {});
        InvoiceDocument final = advanceOf("f1", 50000, {});
        final.kind = QStringLiteral("final");
        Calls calls;
        test::waitFor(correctDocument(screenFor(calls, {advance, final}), advance));
        // The refusal is a message, not an exception, and the editor stays closed.
        EXPECT_TRUE(calls.opened.isEmpty());
        EXPECT_EQ(calls.messages, QStringList{"Zaliczka została rozliczona. Zmianę rozlicz "
                                              "korektą faktury końcowej."});
    }
}

TEST(FinalInvoiceDraft, opensTheSettledDraftOrSaysWhyNot) {
    // Money paid on the proforma is not yet an advance. Until an advance invoice exists, the first
    // case has nothing to settle and only shows a message.
    const InvoiceDocument proforma = proformaWith({paymentMap("r1", 50000)});
    {
        Calls calls;
        test::waitFor(openFinalInvoiceDraft(screenFor(calls, {proforma}), proforma));
        EXPECT_TRUE(calls.opened.isEmpty());
        EXPECT_EQ(calls.messages, QStringList{"Brak zaliczek — wystaw zwykłą fakturę z proformy."});
    }
    // Takes the whole payment r1, which gives the final invoice something to settle.
    const InvoiceDocument advance = advanceOf("a1", 50000, {transferOf("a1", "r1", 50000)});
    const InvoiceDocument final =
        newFinalInvoiceDraft(proforma, {proforma, advance}, "fin", kToday);
    EXPECT_EQ(final.kind, "final");
    EXPECT_EQ(final.state, "draft");
    EXPECT_EQ(final.id, "fin");
    // The final invoice is tied to the proforma by its contract id; "pf" is the proforma's own id.
    EXPECT_EQ(contractIdOf(final), "pf");
    EXPECT_EQ(final.issueDate, "2026-04-10");
    EXPECT_EQ(final.dueDate, "2026-04-24");
}

TEST(SameOrderWarning, namesEveryIssuedInvoiceOfAnyOfTheOrders) {
    // An invoice names its orders in two ways: one order in orderId, or several in the "orders"
    // list of its extras. The helper builds either form.
    const auto invoiceOf = [](const QString& id, const QString& number, const QString& orderId,
                              json::array orders = {}) {
        InvoiceDocument d = invoiceWorth(100);
        d.id = id;
        d.number = number;
        d.orderId = orderId;
        if (!orders.empty()) d.extras = json::object{{"orders", std::move(orders)}};
        return d;
    };
    const InvoiceDocument direct = invoiceOf("d1", "FV/1", "o1");
    const InvoiceDocument bundle = invoiceOf(
        "d2", "FV/2", "", json::array{json::object{{"id", "o2"}}, json::object{{"id", "o3"}}});
    // The proforma and the draft below both bill o3 but are not issued invoices, so neither number
    // may appear in a warning.
    InvoiceDocument proforma = invoiceOf("d3", "PF/1", "o3");
    proforma.kind = QStringLiteral("proforma");
    InvoiceDocument draft = invoiceOf("d4", "", "o3");
    draft.state = QStringLiteral("draft");
    const QList<InvoiceDocument> all{direct, bundle, proforma, draft};

    // A new bundle of o1 and o3 meets both: the direct invoice and the other bundle.
    const InvoiceDocument fresh = invoiceOf(
        "new", "", "", json::array{json::object{{"id", "o1"}}, json::object{{"id", "o3"}}});
    EXPECT_EQ(sameOrderWarning(fresh, all), "To zlecenie ma już fakturę: FV/1, FV/2");
    // Order o2 is found only inside the bundle's list, although the new invoice names it through
    // orderId.
    EXPECT_EQ(sameOrderWarning(invoiceOf("new", "", "o2"), all),
              "To zlecenie ma już fakturę: FV/2");
    EXPECT_EQ(sameOrderWarning(invoiceOf("new", "", "o9"), all), "");
    EXPECT_EQ(sameOrderWarning(direct, all), "") << "a document never warns about itself";
}

TEST(NewDocumentFlow, pickingAnOrderAlreadyInvoicedWarnsAndStillOpensTheEditor) {
    // The order's revenue is in zlotys as a floating point number, while invoices count whole
    // grosze.
    core::Order order;
    order.id = QStringLiteral("o1");
    order.number = QStringLiteral("ZL/2026/0001");
    order.revenueGross = 123.0;
    // Bills o1 through its bundle list, so the warning has to look there and not just at orderId.
    InvoiceDocument earlier = invoiceWorth(12300);
    earlier.extras = json::object{{"orders", json::array{json::object{{"id", "o1"}}}}};
    // Runs the same flow with and without the earlier invoice. The editor must open both times, as
    // the warning informs and does not block.
    for (const bool invoiced : {true, false}) {
        NewDocumentScreen screen;
        screen.app.orders = {order};
        screen.app.company.companyId = QStringLiteral("company-1");
        screen.today = kToday;
        if (invoiced) screen.documents = {earlier};
        QStringList snacks;
        int opened = 0;
        // Stands in for the dialog by choosing "order", which leads the flow on to the order
        // picker.
        screen.chooseDocument = []() -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("order");
        };
        screen.pickOrder =
            [](core::RecordList<core::Order> orders) -> QCoro::Task<std::optional<core::Order>> {
            co_return orders.value(0);
        };
        screen.showSnack = [&snacks](QString s) { snacks << s; };
        screen.openEditor = [&opened](InvoiceDocument) -> QCoro::Task<void> {
            ++opened;
            co_return;
        };
        test::waitFor(startNewInvoiceDocument(screen));
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(snacks, invoiced ? QStringList{"To zlecenie ma już fakturę: FV/0001/2026"}
                                   : QStringList{});
    }
}

TEST(PaymentReminder, textAndLinksFollowTheFixedWording) {
    InvoiceDocument d = invoiceWorth(123450);
    EXPECT_EQ(paymentReminderText(d),
              "Dzień dobry, przypominamy o płatności za dokument FV/0001/2026. Pozostała kwota: "
              "1234,50 PLN. Termin płatności: 2026-03-16. Rachunek: PL04 1234 5678 9012 3456 "
              "7890 1234. Jeśli przelew został już wykonany, prosimy o pominięcie wiadomości. "
              "Lakiernia Korvina");
    // Without an account its whole sentence is left out. The seller's name has no such rule: when
    // it is missing the text ends in the space that preceded it.
    d.account.clear();
    d.seller = json::object{};
    d.extras = json::object{{"currency", "EUR"}};
    EXPECT_EQ(paymentReminderText(d),
              "Dzień dobry, przypominamy o płatności za dokument FV/0001/2026. Pozostała kwota: "
              "1234,50 EUR. Termin płatności: 2026-03-16. Jeśli przelew został już wykonany, "
              "prosimy o pominięcie wiadomości. ");
    // Grosze are padded to two digits, and the zlotys below carry no thousands separator.
    EXPECT_EQ(formatReminderAmount(5), "0,05");
    EXPECT_EQ(formatReminderAmount(100000000), "1000000,00");

    InvoiceDocument paid = invoiceWorth(100, {paymentMap("p", 100)});
    InvoiceDocument draft = invoiceWorth(100);
    draft.state = QStringLiteral("draft");
    InvoiceDocument converted = invoiceWorth(100);
    converted.convertedTo = QStringLiteral("x");
    // Each document fails for one reason: nothing left to pay, not issued, already converted, or a
    // proforma.
    for (const InvoiceDocument& no : {paid, draft, converted, proformaWith({})}) {
        try {
            (void)paymentReminderText(no);
            ADD_FAILURE() << no.state.toStdString() << " " << no.kind.toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.userMessage(), "Przypomnienie dotyczy wystawionej faktury z należnością.");
        }
    }

    const QString text = QStringLiteral("Kwota 1,00 zł");
    // Spaces, brackets and hyphens are dropped before the check. Seven digits pass while six and
    // sixteen do not, a plus may stand only at the front, and a letter refuses the number.
    const struct {
        const char* typed;
        const char* number;  // empty: refused
    } phones[] = {{"+48 (600) 100-200", "+48600100200"},
                  {"1234567", "1234567"},
                  {"123456", ""},
                  {"1234567890123456", ""},
                  {"48+600100200", ""},
                  {"600 100 20a", ""}};
    for (const auto& p : phones) {
        const std::optional<QUrl> link = reminderSmsLink(QString::fromUtf8(p.typed), text);
        if (*p.number == '\0') {
            EXPECT_FALSE(link) << p.typed;
        } else {
            ASSERT_TRUE(link) << p.typed;
            // The comma and the spaces must be percent-encoded in the link, and "ł" becomes its
            // two UTF-8 bytes, C5 82.
            EXPECT_EQ(link->toString(QUrl::FullyEncoded),
                      QStringLiteral("sms:%1?body=Kwota%201%2C00%20z%C5%82").arg(p.number));
        }
    }
    // Spaces around the address are trimmed, while a space inside it is refused below. The subject
    // is the fixed heading followed by the document number.
    const std::optional<QUrl> mail =
        reminderEmailLink(QStringLiteral("  biuro@stal-bud.pl "), "FV/1", QStringLiteral("a b"));
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->toString(QUrl::FullyEncoded),
              "mailto:biuro%40stal-bud.pl?subject=Przypomnienie%20%E2%80%94%20FV%2F1&body=a%20b");
    // In order: no dot in the domain, a space inside, nothing before the at sign, and no at sign.
    for (const char* bad : {"biuro@stal-bud", "bi uro@stal.pl", "@stal.pl", "biuro"})
        EXPECT_FALSE(reminderEmailLink(QString::fromUtf8(bad), "FV/1", text)) << bad;
}

TEST(InvoiceDetail, showsLinesTotalsLinksAndHistory) {
    // 1.5 units at 100,00 zł net make 150,00; 23% VAT adds 34,50, giving 184,50 gross.
    InvoiceDocument d = issuedInvoice({netLine(1500, 10000, "23")});
    // Paying 200,00 on 184,50 leaves -15,50; the remainder is shown as negative and not cut to
    // zero.
    d.payments = {withKey(paymentMap("p1", 20000, "2026-03-05"), "note", "przelew")};
    // "issue" has a Polish label while "archive" has none and is shown as the raw event name, so a
    // new kind of event still appears in the history.
    const InvoiceDetailContent plain = invoiceDetailContent(
        d, {json::object{{"event", "issue"}, {"created_at", "2026-03-02T10:00:00Z"}},
            json::object{{"event", "archive"}, {"created_at", "2026-03-03T10:00:00Z"}}});
    EXPECT_EQ(plain.buyer, "Stal-Bud\nKraków\nNIP: ");
    EXPECT_EQ(plain.dates, "Wystawiono: 2026-03-02\nSprzedaż: 2026-03-01\nTermin: 2026-03-16");
    ASSERT_EQ(plain.lines.size(), 1);
    EXPECT_EQ(plain.lines[0].terms, "1.5 usł. × 100,00 zł netto • rabat 0.0% • VAT 23");
    EXPECT_EQ(plain.lines[0].gross, "184,50 zł");
    EXPECT_EQ(plain.totals,
              "Netto: 150,00 zł\nVAT: 34,50 zł\nBrutto: 184,50 zł\nPozostało: "
              "-15,50 zł");
    // Sections that do not apply stay empty instead of holding a bare heading.
    EXPECT_TRUE(plain.correction.isEmpty() && plain.proforma.isEmpty() &&
                plain.contract.isEmpty() && plain.converted.isEmpty() && plain.notes.isEmpty());
    EXPECT_EQ(plain.history,
              (QStringList{"2026-03-02T10:00:00Z · Wystawiono dokument",
                           "2026-03-03T10:00:00Z · archive", "2026-03-05: 200,00 zł przelew"}));

    InvoiceDocument advance = advanceOf("a1", 50000, {});
    advance.extras = json::object{{"currency", "EUR"}};
    // The contract's lines are separate from the advance's own: two units at 1000,00 make an order
    // worth 2000,00, while the advance itself totals 500,00.
    advance.settlement =
        json::object{{"contractId", "pf"},
                     {"contractNumber", "PF/1"},
                     {"contractLines", invoiceLinesToJson({grossLine(2000, 100000, "23")})},
                     {"references",
                      json::array{json::object{{"number", "ZAL/0"}, {"issueDate", "2026-02-01"}}}}};
    const InvoiceDetailContent linked = invoiceDetailContent(advance, {});
    EXPECT_EQ(linked.contract, (QStringList{"Transakcja: PF/1", "Wartość zamówienia: 2000,00 EUR",
                                            "Rozliczenie ZAL/0 · 2026-02-01"}));
    EXPECT_TRUE(linked.totals.contains("Brutto: 500,00 EUR"));

    // Divides by the given scale and trims trailing zeros, but keeps one digit after the point:
    // 1250 is 1.25 in thousandths and 12.5 in hundredths.
    EXPECT_EQ(shortestDecimal(1000, 1000), "1.0");
    EXPECT_EQ(shortestDecimal(2500, 1000), "2.5");
    EXPECT_EQ(shortestDecimal(1250, 1000), "1.25");
    EXPECT_EQ(shortestDecimal(1250, 100), "12.5");
    EXPECT_EQ(shortestDecimal(-1500, 1000), "-1.5");
}

TEST(OrderBundleSelection, countsTwoToFiftyAndStartsAgainForAnotherCustomer) {
    OrderBundleSelection s;
    s.chooseCustomer(QStringLiteral("c1"));
    s.setTicked("o1", true);
    EXPECT_FALSE(s.canPrepare());
    s.setTicked("o2", true);
    EXPECT_TRUE(s.canPrepare());
    // Adds 48 orders to the two already ticked, reaching the upper limit of 50, which is still
    // allowed.
    for (int i = 3; i <= 50; ++i) s.setTicked(QString::number(i), true);
    EXPECT_TRUE(s.canPrepare());
    // The 51st tick is accepted into the selection; it is preparing the bundle that becomes
    // impossible.
    s.setTicked("51", true);
    EXPECT_FALSE(s.canPrepare());
    // A bundle belongs to one customer, so the ticks made for the previous one must not carry
    // over.
    s.chooseCustomer(QStringLiteral("c2"));
    EXPECT_TRUE(s.orderIds.isEmpty());

    core::Order o;
    o.itemName = QStringLiteral("Brama");
    // Falls on half a grosz. The subtitle and the sum must round it the same way, up to 1234,57 zł
    // and 123457 grosze, or the list and the total would disagree.
    o.revenueGross = 1234.565;
    EXPECT_EQ(bundleOrderSubtitle(o), "Brama · 1234,57 zł brutto");
    EXPECT_EQ(ordersGrossMinor({o}), 123457);
}

TEST(InvoicePdfFiles, namesAreMadeSafeFromTheData) {
    InvoiceDocument d = invoiceWorth(100);
    EXPECT_EQ(invoicePdfFileName(d), "FV_0001_2026.pdf");
    // A print job name is not a path, so the slashes of the number stay.
    EXPECT_EQ(invoicePrintJobName(d), "FV/0001/2026");
    d.number.clear();
    // A document without a number is named after its id. Each dot and slash becomes an underscore,
    // so "../../" turns into six of them and the name cannot point to another directory; the
    // seventh belongs to "szkic_".
    d.id = QStringLiteral("../../etc/x");
    EXPECT_EQ(invoicePdfFileName(d), "szkic_______etc_x.pdf");
    EXPECT_EQ(invoicePrintJobName(d), "Szkic");
    EXPECT_EQ(sharedInvoicePdfFileName(d.id), "korvina-______etc_x.pdf");
}

}  // namespace
}  // namespace korvina::invoices
