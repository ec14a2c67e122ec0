// The invoice editor's steps without a display: which step may follow, what each requires, the
// client lookup with its time-out, the currency and its rate, the preview and the closing.
#include "app/invoices/screens/invoice_editor_flow.h"

#include "app/invoices/invoice_registry.h"
#include "app/platform/app_error.h"
#include "app/platform/clock.h"
#include "tests/support/wait.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>

#include "tests/invoices/invoice_test_support.h"

#include <gtest/gtest.h>

#include <chrono>

namespace korvina::invoices {
namespace {

using namespace std::chrono_literals;

// Drives the invoice editor's flow object directly, with its outside calls replaced by coroutines
// the tests control. The fixture's open() wires the lookup, the rate request, the question and the
// callbacks to its own members; a test sets the answers, calls the flow and reads back both the
// flow's state and what was recorded. Requests answer at once unless a gate timer is set, in which
// case they hang until the test starts it, so a test can act in between. Time-outs run on the
// manual clock, not on real waiting.
const QString kLookupFailed = QStringLiteral(
    "Nie udało się pobrać danych firmy. Twoje wpisy pozostały zachowane — możesz uzupełnić je "
    "ręcznie.");

// Adds two orders to the shared shop data, alike except for id and the internal flag. The internal
// one is put first on purpose: chooseOrder(0) must still land on o1, which the preview test proves
// by finding the earlier invoice of o1.
core::AppData shop() {
    core::AppData app = invoiceShop();
    core::Order o;
    o.id = QStringLiteral("o1");
    o.number = QStringLiteral("ZL/2026/14");
    o.customerId = QStringLiteral("c1");
    o.itemName = QStringLiteral("Brama");
    o.areaM2 = 10;
    o.paintingPricePerM2 = 40.0;
    o.addVat = true;
    core::Order own = o;
    own.id = QStringLiteral("o2");
    own.isInternal = true;
    app.orders = {own, o};
    return app;
}

// Takes the result by value, so it is copied into the coroutine and a later change to the
// fixture's reply cannot alter an answer already under way.
QCoro::Task<core::CompanyLookupResult> answer(core::CompanyLookupResult r) {
    co_return r;
}

// Holds the answer back until the timer fires. The timer is a plain pointer, so the test must keep
// it alive until this task has finished.
QCoro::Task<core::CompanyLookupResult> answerWhenOpened(QTimer* gate, core::CompanyLookupResult r) {
    co_await test::timerFired(gate);
    co_return r;
}

// A null gate means no waiting. An empty rate stands for a day without a quote and makes the task
// throw, and the flow is expected to show that message.
QCoro::Task<NbpRate> rateWhenOpened(QTimer* gate, NbpRate rate) {
    if (gate) co_await test::timerFired(gate);
    if (rate.rate.isEmpty()) throw AppError(QStringLiteral("Brak notowania."));
    co_return rate;
}

// Wraps the prepared yes or no in a task, because the flow awaits its question instead of blocking
// on it.
QCoro::Task<bool> answerQuestion(bool yes) {
    co_return yes;
}

// Records what the flow does to the outside: requests, notices, questions and closings. These
// records live as long as the test, not as long as one flow, so a test that opens several editors
// resets those it compares again.
class EditorFlowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Replaces the previous flow, so a reference from an earlier open() must not be used
    // afterwards. The lambdas read reply, rate, gate and answerYes when they are called, not when
    // they are set up, which lets a test change them after opening.
    InvoiceEditorFlow& open(InvoiceDraftInputs draft = {}) {
        InvoiceEditorInputs in;
        in.clock = &clock;
        in.registry = &registry;
        in.app = shop();
        in.draft = std::move(draft);
        in.lookup = [this](QString nip) {
            asked << nip;
            if (gate) return answerWhenOpened(gate.get(), reply);
            return answer(reply);
        };
        // Shares the asked list with the lookup but writes currency and day together, for example
        // "EUR 2025-03-10", so one comparison checks both arguments.
        in.fetchRate = [this](QString currency, QString day) {
            asked << currency + QLatin1Char(' ') + day;
            return rateWhenOpened(gate.get(), rate);
        };
        flow = std::make_unique<InvoiceEditorFlow>(std::move(in));
        // An empty optional means the editor closed without handing over a document. The counter
        // tells that apart from not having closed at all.
        flow->onClose = [this](std::optional<InvoiceDocument> d) {
            ++closed;
            result = std::move(d);
        };
        flow->onNotice = [this](const QString& text) { notices << text; };
        // Keeps just the title, which is enough to tell the draft question from the one about
        // corrections.
        flow->ask = [this](QString title, QString, QString, QString) {
            questions << title;
            return answerQuestion(answerYes);
        };
        return *flow;
    }

    // The least that lets a buyer through the first step: name and address. With no NIP the buyer
    // counts as a private person.
    void fillBuyer(InvoiceEditorFlow& f) {
        f.editor().setText(QStringLiteral("buyerName"), QStringLiteral("Stal-Bud"));
        f.editor().setText(QStringLiteral("buyerAddress"), QStringLiteral("Kraków"));
    }

    QTemporaryDir dir;
    ManualClock clock{QDateTime(QDate(2026, 1, 20), QTime(10, 0))};
    InvoiceRegistry registry{invoiceRegistryPath(dir.path(), QStringLiteral("company-1")),
                             QStringLiteral("company-1"), nullptr, clock};
    // Declared after the clock and registry it points to, so it is destroyed before them.
    std::unique_ptr<InvoiceEditorFlow> flow;
    core::CompanyLookupResult reply;
    NbpRate rate;
    // Left null for immediate answers. When set, both the lookup and the rate request wait for it.
    std::unique_ptr<QTimer> gate;
    QStringList asked;
    QStringList notices;
    QStringList questions;
    bool answerYes = false;
    int closed = 0;
    std::optional<InvoiceDocument> result;
};

TEST_F(EditorFlowTest, stepsFollowOnlyThroughTheirChecksAndGoBackWithout) {
    InvoiceEditorFlow& f = open({.settings = json::object{{"sellerName", "Lakiernia"},
                                                          {"sellerAddress", "Warszawa"},
                                                          {"sellerNip", "1234563218"}}});
    EXPECT_EQ(f.title(), QStringLiteral("Wystaw fakturę"));
    EXPECT_EQ(f.primaryLabel(), QStringLiteral("Dalej: pozycje"));
    // Ignored, and it does not scroll either, as the count at the end of the test shows.
    f.tapChip(2);  // later steps only through the primary button
    EXPECT_EQ(f.step(), 0);

    EXPECT_FALSE(f.validateEditorStep());
    // The first failed check switches the messages on; until then the user is not shown errors for
    // fields not yet filled in.
    EXPECT_TRUE(f.showFieldErrors);
    EXPECT_EQ(f.fieldError(f.clientFields()[0]),
              QStringLiteral("Uzupełnij Nazwa lub imię i nazwisko."));
    fillBuyer(f);
    f.editor().setText(QStringLiteral("buyerNip"), QStringLiteral("123"));
    EXPECT_FALSE(f.validateEditorStep());
    EXPECT_EQ(f.fieldError(f.clientFields()[2]),
              QStringLiteral("Sprawdź NIP — 10 cyfr i poprawna suma kontrolna."));
    // A private buyer has no NIP; a recipient needs an address and unfolds its section.
    f.editor().setText(QStringLiteral("buyerNip"), QString());
    f.editor().setText(QStringLiteral("recipientName"), QStringLiteral("Oddział Tarnów"));
    EXPECT_FALSE(f.validateEditorStep());
    EXPECT_TRUE(f.recipientExpanded);
    f.editor().setText(QStringLiteral("recipientAddress"), QStringLiteral("Tarnów"));
    // Runs the same check again and then moves on. Reaching the new step switches the error
    // display off, so its fields do not start out marked as wrong.
    test::waitFor(f.advanceEditorStep());
    ASSERT_EQ(f.step(), 1);
    EXPECT_FALSE(f.showFieldErrors);
    EXPECT_EQ(f.primaryLabel(), QStringLiteral("Sprawdź dokument"));

    // Step 1 also runs the document check: the default row has no price but is a valid line.
    f.editor().setRowText(0, LineRowField::Quantity, QStringLiteral("0"));
    EXPECT_FALSE(f.validateEditorStep());
    EXPECT_EQ(f.rowError(0, LineRowField::Quantity), QStringLiteral("Podaj poprawną liczbę."));
    f.editor().setRowText(0, LineRowField::Quantity, QStringLiteral("2"));
    f.editor().setRowText(0, LineRowField::Price, QStringLiteral("100"));
    f.editor().setRowVat(0, QStringLiteral("zw"));
    EXPECT_FALSE(f.validateEditorStep());  // an exempt row needs its legal basis
    EXPECT_EQ(f.fieldError(f.itemFields()[1]),
              QStringLiteral("Uzupełnij Podstawa zwolnienia z VAT."));
    // With 23% VAT the legal basis is no longer required, so the same row now passes.
    f.editor().setRowVat(0, QStringLiteral("23"));
    test::waitFor(f.advanceEditorStep());
    ASSERT_EQ(f.step(), 2);
    // Amounts are in hundredths: 2 × 100,00 is 200,00 net, 23% VAT adds 46,00, and 246,00 is
    // stored as 24600.
    EXPECT_EQ(f.totals().gross, 24600);

    // The issue waits for the confirmation, which any later change clears again.
    EXPECT_EQ(f.primaryLabel(), QStringLiteral("Wystaw fakturę"));
    EXPECT_FALSE(f.primaryEnabled());
    f.setConfirmed(true);
    EXPECT_TRUE(f.primaryEnabled());
    // Even a change to the notes counts: the confirmation must refer to exactly the content that
    // is issued.
    f.editor().setText(QStringLiteral("notes"), QStringLiteral("Dziękujemy"));
    EXPECT_FALSE(f.primaryEnabled());

    f.tapChip(0);  // back without any check
    EXPECT_EQ(f.step(), 0);
    // Two steps forward and one back. Each real change of step asks the view to scroll up once.
    EXPECT_EQ(f.scrollToTopCount, 3);
}

TEST_F(EditorFlowTest, theLabelsFollowTheKindAndTheMode) {
    // One kind and mode with the title and the last step's button text expected for it. The two
    // differ for a correction, whose title says "Popraw" while its button says "Wystaw korektę".
    struct Case {
        QString kind;
        bool amend;
        QString title;
        QString issue;
    };
    const Case cases[] = {
        {QStringLiteral("invoice"), false, QStringLiteral("Wystaw fakturę"),
         QStringLiteral("Wystaw fakturę")},
        {QStringLiteral("proforma"), false, QStringLiteral("Wystaw proformę"),
         QStringLiteral("Wystaw proformę")},
        {QStringLiteral("correction"), false, QStringLiteral("Popraw fakturę"),
         QStringLiteral("Wystaw korektę")},
        {QStringLiteral("final"), false, QStringLiteral("Faktura końcowa"),
         QStringLiteral("Wystaw fakturę")},
        {QStringLiteral("invoice"), true, QStringLiteral("Wystaw fakturę"),
         QStringLiteral("Zapisz poprawioną wersję TEST")},
    };
    for (const Case& c : cases) {
        InvoiceDocument d;
        d.id = QStringLiteral("d1");
        d.companyId = QStringLiteral("company-1");
        d.kind = c.kind;
        // A starting step past the end is brought back to the last one, so 7 becomes 2. That is
        // also the step where the primary button carries the issue label compared below.
        InvoiceEditorFlow& f = open({.document = d, .initialStep = 7, .amendMode = c.amend});
        EXPECT_EQ(f.step(), 2) << c.kind.toStdString();
        EXPECT_EQ(f.title(), c.title);
        EXPECT_EQ(f.primaryLabel(), c.issue);
        EXPECT_EQ(f.showsSaveDraft(), !c.amend);
        // The kind can be changed for an ordinary invoice or a proforma, but not for a correction
        // or a final invoice, nor when amending.
        EXPECT_EQ(f.showsKindPicker(), c.kind != QLatin1String("correction") &&
                                           c.kind != QLatin1String("final") && !c.amend);
    }
}

TEST_F(EditorFlowTest, aCorrectionNeedsItsReasonAndKeepsItsParties) {
    InvoiceDocument d;
    d.id = QStringLiteral("k1");
    d.companyId = QStringLiteral("company-1");
    d.kind = QStringLiteral("correction");
    InvoiceEditorFlow& f = open({.document = d, .initialStep = 1});
    EXPECT_TRUE(f.partiesLocked());
    EXPECT_TRUE(f.fieldReadOnly(QStringLiteral("buyerName")));
    EXPECT_TRUE(f.canRemoveRow());  // a correction may go to zero
    // Blanks alone do not count as a reason, so three spaces give the same error as an empty
    // field.
    f.editor().setText(QStringLiteral("reason"), QStringLiteral("   "));
    EXPECT_FALSE(f.validateEditorStep());
    EXPECT_EQ(f.fieldError(f.itemFields()[0]), QStringLiteral("Uzupełnij Przyczyna korekty."));
    // Like the parties, the currency of a correction cannot be changed.
    EXPECT_FALSE(f.canChangeCurrency());
}

TEST_F(EditorFlowTest, theLookupFillsTheBuyerOnlyFromAnAnswerForTheTypedNip) {
    InvoiceEditorFlow& f = open();
    f.editor().setText(QStringLiteral("buyerNip"), QStringLiteral("123"));
    test::waitFor(f.lookupBuyerByNip());
    EXPECT_EQ(f.errorText, QStringLiteral("Wpisz poprawny NIP, aby pobrać dane firmy."));
    // A malformed NIP is refused before any request goes out, so the recorder stays empty.
    EXPECT_TRUE(asked.isEmpty());

    f.editor().setText(QStringLiteral("buyerAddress"), QStringLiteral("typed address"));
    f.editor().setText(QStringLiteral("buyerNip"), QStringLiteral("5260250274"));
    // The answer is well formed but for another company. It must be treated as a failure, or the
    // buyer would silently become someone else.
    reply = {.name = QStringLiteral("Inna Firma"), .nip = QStringLiteral("1234563218")};
    test::waitFor(f.lookupBuyerByNip());
    EXPECT_EQ(f.errorText, kLookupFailed);
    EXPECT_EQ(f.editor().text(QStringLiteral("buyerName")), QString());

    // The comparison ignores the dashes: 526-025-02-74 and the typed 5260250274 are the same
    // number. This reply has no address.
    reply = {.name = QStringLiteral("Stal-Bud Sp. z o.o."), .nip = QStringLiteral("526-025-02-74")};
    test::waitFor(f.lookupBuyerByNip());
    EXPECT_FALSE(f.errorText);
    EXPECT_FALSE(f.loading);
    EXPECT_EQ(f.editor().text(QStringLiteral("buyerName")), QStringLiteral("Stal-Bud Sp. z o.o."));
    // A part missing from the answer leaves the typed text alone, whereas the NIP below takes the
    // answer's spelling, dashes included.
    EXPECT_EQ(f.editor().text(QStringLiteral("buyerAddress")), QStringLiteral("typed address"));
    EXPECT_EQ(f.editor().text(QStringLiteral("buyerNip")), QStringLiteral("526-025-02-74"));
    // One notice for the successful answer; the refused input and the wrong company were reported
    // through errorText instead.
    EXPECT_EQ(notices, QStringList{QStringLiteral(
                           "Pobrano dane firmy. Sprawdź nazwę i adres przed wystawieniem.")});
}

TEST_F(EditorFlowTest, aLookupThatDoesNotAnswerIsGivenUpAndItsLateAnswerDropped) {
    InvoiceEditorFlow& f = open();
    f.editor().setText(QStringLiteral("buyerNip"), QStringLiteral("5260250274"));
    // Not started yet, so the lookup hangs for as long as the test needs.
    gate = std::make_unique<QTimer>();
    gate->setSingleShot(true);
    reply = {.name = QStringLiteral("Za późno"), .nip = QStringLiteral("5260250274")};
    // A QCoro task starts running when it is called and returns at its first wait, so loading is
    // already true on the next line. The task is kept so that its end can be awaited below.
    QCoro::Task<void> lookup = f.lookupBuyerByNip();
    ASSERT_TRUE(f.loading);
    // While it waits the step cannot be left and the editor cannot be closed.
    EXPECT_FALSE(f.validateEditorStep());
    test::waitFor(f.closeInvoiceEditor());
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(f.canLookUp());

    // The limit is 20 seconds on the manual clock: still waiting at 19, given up one second later.
    clock.advance(19s);
    EXPECT_TRUE(f.loading);
    clock.advance(1s);
    EXPECT_FALSE(f.loading);
    EXPECT_EQ(f.errorText, kLookupFailed);

    // Now the late answer comes in. Its NIP matches, so nothing but the earlier time-out can be
    // the reason why the name stays empty.
    gate->start(0);
    test::waitFor(std::move(lookup));
    EXPECT_EQ(f.editor().text(QStringLiteral("buyerName")), QString());
    EXPECT_EQ(f.errorText, kLookupFailed);
    test::waitFor(f.closeInvoiceEditor());  // dirty from the typed NIP: asked, answered no
    // A single question, which also shows that the attempt to close during the lookup was refused
    // without asking.
    EXPECT_EQ(questions, QStringList{QStringLiteral("Zachować szkic?")});
    EXPECT_EQ(closed, 0);
}

TEST_F(EditorFlowTest, changingTheCurrencyClearsTheRateEverywhere) {
    InvoiceDocument d;
    d.id = QStringLiteral("d1");
    d.companyId = QStringLiteral("company-1");
    d.issueDate = QStringLiteral("2025-03-10");
    d.saleDate = QStringLiteral("2025-03-08");
    d.extras = json::object{{"currency", "EUR"},           {"fxRateMicros", 4280100},
                            {"fxDate", "2025-03-07"},      {"fxTable", "046/A/NBP/2025"},
                            {"fxBasisDate", "2025-03-08"}, {"fxConfirmed", true}};
    InvoiceEditorFlow& f = open({.document = d, .initialStep = 1});
    // The sale date, 2025-03-08, sets the day here, not the later issue date.
    EXPECT_EQ(f.fxBasisDate(), QStringLiteral("2025-03-08"));
    EXPECT_EQ(f.rateText(), QStringLiteral("Kurs: 4.2801 PLN · 046/A/NBP/2025 · 2025-03-07"));
    EXPECT_TRUE(f.catalogue().isEmpty());

    // Changes the currency through the flow itself; the dialog test covers the same rule through
    // the combo box.
    f.chooseCurrency(QStringLiteral("USD"));
    EXPECT_FALSE(f.editor().fxConfirmed);
    EXPECT_TRUE(f.rateText().isEmpty());
    const InvoiceDocument built = documentFromDraftEditor(f.editor());
    for (const char* key : {"fxRateMicros", "fxDate", "fxTable", "fxBasisDate"})
        EXPECT_FALSE(built.extras.contains(key)) << key;
    // The confirmation is written as an explicit false, while the four rate keys are left out
    // altogether.
    EXPECT_EQ(built.extras.at("fxConfirmed"), json::value(false));

    // The currency is fixed for an order's invoice and for a proforma.
    f.chooseOrder(0);
    EXPECT_EQ(f.editor().orderNumber, QStringLiteral("ZL/2026/14"));
    EXPECT_FALSE(f.canChangeCurrency());
    // This open() destroys the flow behind f, so only the new reference may be used from here on.
    InvoiceEditorFlow& proforma =
        open({.document = InvoiceDocument{.id = QStringLiteral("p"),
                                          .companyId = QStringLiteral("company-1"),
                                          .kind = QStringLiteral("proforma")}});
    EXPECT_FALSE(proforma.canChangeCurrency());
}

TEST_F(EditorFlowTest, aFetchedRateIsKeptOnlyForTheCurrencyAndDayItWasAskedFor) {
    InvoiceDocument d;
    d.id = QStringLiteral("d1");
    d.companyId = QStringLiteral("company-1");
    d.issueDate = QStringLiteral("2025-03-10");
    d.saleDate = QStringLiteral("2025-03-10");
    d.extras = json::object{{"currency", "EUR"}, {"fxConfirmed", true}};
    InvoiceEditorFlow& f = open({.document = d, .initialStep = 1});
    // The quote is dated 2025-03-07, three days before the day asked for. The two dates are kept
    // apart: the quote's own in the rate text, the day asked for as fxBasisDate.
    rate = {.currency = QStringLiteral("EUR"),
            .date = QStringLiteral("2025-03-07"),
            .table = QStringLiteral("046/A/NBP/2025"),
            .rate = QStringLiteral("4.2801")};
    test::waitFor(f.fetchNbpRateForEditor());
    EXPECT_EQ(asked, QStringList{QStringLiteral("EUR 2025-03-10")});
    EXPECT_EQ(f.rateText(), QStringLiteral("Kurs: 4.2801 PLN · 046/A/NBP/2025 · 2025-03-07"));
    EXPECT_EQ(f.editor().fx.at("fxBasisDate"), json::value("2025-03-10"));
    EXPECT_FALSE(f.editor().fxConfirmed);  // a new rate is checked again
    EXPECT_FALSE(f.loading);

    // The sale date moves the basis while the request runs: the answer is dropped.
    f.setFxConfirmed(true);
    gate = std::make_unique<QTimer>();
    gate->setSingleShot(true);
    rate.rate = QStringLiteral("4.5");
    // The request goes out for 2025-03-10 and hangs on the gate. The currency is locked meanwhile,
    // but the dates can still move.
    QCoro::Task<void> fetching = f.fetchNbpRateForEditor();
    EXPECT_FALSE(f.canChangeCurrency());
    f.setSaleDate(QDate(2025, 3, 8));
    gate->start(0);
    test::waitFor(std::move(fetching));
    // Still 4.2801. Accepting the late answer would have stored 4.5, that is 4500000, for a day
    // the document no longer uses.
    EXPECT_EQ(f.editor().fx.at("fxRateMicros"), json::value(4280100));
    EXPECT_TRUE(f.editor().fxConfirmed);

    rate.rate.clear();  // no quote: the message, the old rate stays
    // Without this the request would wait for a timer that has already fired once and is not
    // started again.
    gate.reset();
    test::waitFor(f.fetchNbpRateForEditor());
    EXPECT_EQ(f.errorText, QStringLiteral("Brak notowania."));
    EXPECT_EQ(f.editor().fx.at("fxRateMicros"), json::value(4280100));
}

TEST_F(EditorFlowTest, typedDecimalsAndRatesAreCheckedAsTheUserTypesThem) {
    // One typed text with two rules: whether zero is refused, and whether the value is a
    // percentage. No error is expressed as an empty optional.
    struct Case {
        QString text;
        bool positive;
        bool percent;
        std::optional<QString> error;
    };
    const QString number = QStringLiteral("Podaj poprawną liczbę.");
    // The limits themselves are allowed and the next value is not: 1000000 passes and 1000000,01
    // is too large, 100 percent passes and 100,5 does not. Zero depends on the positive flag.
    // Comma and point both work as the separator.
    const Case cases[] = {
        {QStringLiteral("0"), true, false, number},
        {QStringLiteral("0"), false, false, std::nullopt},
        {QStringLiteral("-5"), false, false, number},
        {QStringLiteral("abc"), false, false, number},
        {QStringLiteral("1000000"), false, false, std::nullopt},
        {QStringLiteral("1000000,01"), false, false, QStringLiteral("Wartość jest zbyt duża.")},
        {QStringLiteral("100"), false, true, std::nullopt},
        {QStringLiteral("100,5"), false, true, QStringLiteral("Od 0 do 100%.")},
        {QStringLiteral("12.5"), true, false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(validateDecimalField(c.text, c.positive, c.percent), c.error)
            << c.text.toStdString();

    // Rates are kept as whole millionths: 4,2801 × 1000000 = 4280100.
    EXPECT_EQ(parseRateMicros(QStringLiteral("4,2801")), 4280100);
    // Refused in turn for six digits before the separator, seven after it, none after it, and no
    // number at all.
    for (const char* refused : {"123456.1", "4.1234567", "4,", "abc"}) {
        try {
            (void)parseRateMicros(QString::fromLatin1(refused));
            // Reached only when nothing was thrown, so a wrongly accepted text fails the test
            // instead of passing unnoticed.
            ADD_FAILURE() << refused;
        } catch (const AppError& e) {
            EXPECT_EQ(e.userMessage(), QStringLiteral("Sprawdź kurs waluty.")) << refused;
        }
    }
    // Zero is written correctly, so it gets a message of its own about being positive rather than
    // the one about the format.
    try {
        (void)parseRateMicros(QStringLiteral("0"));
        ADD_FAILURE();
    } catch (const AppError& e) {
        EXPECT_EQ(e.userMessage(), QStringLiteral("Kurs waluty musi być dodatni."));
    }
}

TEST_F(EditorFlowTest, thePreviewShowsTheDocumentAndAsksForTheExtraScopeOfASecondInvoice) {
    InvoiceDocument earlier;
    earlier.id = QStringLiteral("e1");
    earlier.companyId = QStringLiteral("company-1");
    earlier.state = QStringLiteral("issued");
    earlier.number = QStringLiteral("FV/0001/2026");
    earlier.orderId = QStringLiteral("o1");
    earlier.lines = {InvoiceLine{.name = QStringLiteral("Piaskowanie"),
                                 .quantity = 1000,
                                 .unit = QStringLiteral("m²"),
                                 .price = 3000,
                                 .vat = QStringLiteral("23")}};
    InvoiceEditorFlow& f = open({.documents = {earlier}, .initialStep = 2});
    f.editor().setRowText(0, LineRowField::Name, QStringLiteral("Malowanie"));
    f.editor().setRowText(0, LineRowField::Price, QStringLiteral("100"));
    QStringList texts;
    // The texts are collected first because contains() on the list compares whole paragraphs, not
    // parts of them.
    for (const PreviewParagraph& p : f.previewSummary()) texts << p.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("Klient: \n\nOsoba prywatna")));
    // The default row has quantity 1, VAT 23 and no discount, so a price of 100,00 gives the gross
    // 123,00 checked next.
    EXPECT_TRUE(texts.contains(QStringLiteral("1.0 usł. × 100,00 zł netto · VAT 23 · rabat 0.0%")));
    EXPECT_TRUE(texts.contains(QStringLiteral("123,00 zł")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Razem brutto: 123,00 zł")));
    // The earlier invoice exists but the draft has no order yet, so there is nothing to ask.
    EXPECT_TRUE(f.previewFields().isEmpty());
    EXPECT_EQ(f.lineSuggestions().size(), 1);

    // Now both documents belong to o1. The preview gains one required field, and the step cannot
    // pass until it says what this second invoice covers.
    f.chooseOrder(0);
    EXPECT_EQ(f.sameOrderIssuedNumbers(), QStringList{QStringLiteral("FV/0001/2026")});
    ASSERT_EQ(f.previewFields().size(), 1);
    EXPECT_FALSE(f.validateEditorStep());
    EXPECT_EQ(f.fieldError(f.previewFields()[0]),
              QStringLiteral("Uzupełnij Za jaki dodatkowy zakres wystawiasz dokument?."));
}

TEST_F(EditorFlowTest, anIssueThatFailsKeepsTheEditorOpenWithItsMessage) {
    InvoiceEditorFlow& f =
        open({.settings = json::object{{"sellerAddress", "Warszawa"}, {"sellerNip", "1234563218"}},
              .initialStep = 2});
    // Reached through the chips' back way, the buyer has no address, which the issue refuses.
    f.editor().setText(QStringLiteral("buyerName"), QStringLiteral("Stal-Bud"));
    f.editor().setRowText(0, LineRowField::Price, QStringLiteral("100"));
    test::waitFor(f.saveInvoiceFromEditor(true));  // not confirmed: nothing happens
    EXPECT_FALSE(f.errorText);
    // Must come after the edits, since any change to the content clears the confirmation.
    f.setConfirmed(true);
    test::waitFor(f.advanceEditorStep());
    EXPECT_EQ(closed, 0);
    // The flow is free again after the failure, so the user can correct the draft and retry. The
    // entries are kept and still count as unsaved.
    EXPECT_FALSE(f.busy());
    ASSERT_TRUE(f.errorText);
    EXPECT_FALSE(f.errorText->isEmpty());
    EXPECT_EQ(f.editor().text(QStringLiteral("buyerName")), QStringLiteral("Stal-Bud"));
    EXPECT_TRUE(f.editor().dirty);
}

TEST_F(EditorFlowTest, closingAsksOnlyWhenSomethingChangedAndKeepsWhatCouldNotBeSaved) {
    InvoiceEditorFlow& untouched = open();
    test::waitFor(untouched.closeInvoiceEditor());
    EXPECT_EQ(closed, 1);
    // Nothing was typed, so there is no document to hand over and no reason to ask.
    EXPECT_FALSE(result);
    EXPECT_TRUE(questions.isEmpty());

    closed = 0;
    InvoiceEditorFlow& f = open();
    fillBuyer(f);
    answerYes = true;
    test::waitFor(f.closeInvoiceEditor());
    EXPECT_EQ(questions, QStringList{QStringLiteral("Zachować szkic?")});
    EXPECT_EQ(closed, 1);
    // Readable after closing because the fixture, not the dialog or the callback, owns the flow.
    EXPECT_EQ(f.editor().statusText, QStringLiteral("Szkic zachowany na tym urządzeniu"));
    // Exactly one document: the draft just kept. The untouched editor closed before it stored
    // nothing.
    EXPECT_EQ(loadInvoiceRegistryDocuments(registry).size(), 1);

    // Amend mode stores nothing locally and asks whether to drop the corrections.
    questions.clear();
    closed = 0;
    InvoiceDocument issued;
    issued.id = QStringLiteral("i1");
    issued.companyId = QStringLiteral("company-1");
    issued.state = QStringLiteral("issued");
    InvoiceEditorFlow& amend = open({.document = issued, .amendMode = true});
    amend.editor().setText(QStringLiteral("notes"), QStringLiteral("x"));
    // Here no means do not discard, so the editor stays open with the corrections in it.
    answerYes = false;
    test::waitFor(amend.closeInvoiceEditor());
    EXPECT_EQ(questions, QStringList{QStringLiteral("Odrzucić niezapisane poprawki?")});
    EXPECT_EQ(closed, 0);
}

}  // namespace
}  // namespace korvina::invoices
