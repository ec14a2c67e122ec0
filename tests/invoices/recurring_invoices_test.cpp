// Monthly cycles: their dates at month ends, the draft copy of a template, and a preparation
// that can be repeated without making a second draft.
#include "app/invoices/recurring_invoices.h"

#include "app/platform/app_error.h"
#include "tests/invoices/invoice_test_support.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

TEST(RecurringCycleDate, keepsTheAnchorsDayOrTheMonthsLast) {
    const struct {
        const char* anchor;
        int n;
        QDate expected;
    } cases[] = {
        {"2026-01-31", 1, QDate(2026, 2, 28)},  {"2026-01-31", 2, QDate(2026, 3, 31)},
        {"2026-01-31", 3, QDate(2026, 4, 30)},  {"2026-01-31", 4, QDate(2026, 5, 31)},
        {"2028-01-31", 1, QDate(2028, 2, 29)},  {"2027-02-28", 12, QDate(2028, 2, 28)},
        {"2028-02-29", 12, QDate(2029, 2, 28)}, {"2025-11-15", 2, QDate(2026, 1, 15)},
        {"2026-12-31", 1, QDate(2027, 1, 31)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recurringCycleDate(QString::fromLatin1(c.anchor), c.n), c.expected)
            << c.anchor << " + " << c.n;
    EXPECT_FALSE(recurringCycleDate(QStringLiteral("31.01.2026"), 1).isValid());
}

TEST(RecurringInvoices, onlyAPlainIssuedInvoiceIsATemplate) {
    const InvoiceDocument plain = issuedInvoice({netLine(1000, 10000, "23")});
    EXPECT_TRUE(isRecurringSource(plain));
    InvoiceDocument draft = plain, advance = plain, ofOrder = plain, bundle = plain;
    draft.state = QStringLiteral("draft");
    advance.kind = QStringLiteral("advance");
    ofOrder.orderId = QStringLiteral("o1");
    bundle.extras = json::object{{"orders", json::array{json::object{{"id", "o1"}}}}};
    for (const InvoiceDocument& d : {draft, advance, ofOrder, bundle})
        EXPECT_FALSE(isRecurringSource(d)) << d.kind.toStdString();
    EXPECT_THROW((void)draftFromRecurringSource(advance, "d", "2026-04-02", 14), AppError);
    EXPECT_THROW((void)draftFromRecurringSource(plain, "d", "2026-04-02", 366), AppError);
}

TEST(RecurringInvoices, theDraftIsAFreshCopyThatFetchesAForeignRateAnew) {
    InvoiceDocument source = issuedInvoice({netLine(1000, 10000, "23")});
    source.revision = 3;
    source.payments = json::array{json::object{{"amount", 12300}}};
    source.extras = json::object{{"currency", "EUR"},
                                 {"fxRateMicros", 4312300},
                                 {"fxConfirmed", true},
                                 {"fxTable", "001/A/NBP/2026"}};
    const InvoiceDocument d =
        draftFromRecurringSource(source, QStringLiteral("draft-1"), "2026-10-20", 14);
    EXPECT_EQ(d.id, QStringLiteral("draft-1"));
    EXPECT_EQ(d.issueDate, QStringLiteral("2026-10-20"));
    EXPECT_EQ(d.saleDate, QStringLiteral("2026-10-20"));
    EXPECT_EQ(d.dueDate, QStringLiteral("2026-11-03"));
    EXPECT_EQ(d.state, QStringLiteral("draft"));
    EXPECT_TRUE(d.number.isEmpty());
    EXPECT_EQ(d.revision, 0);
    EXPECT_TRUE(d.payments.empty());
    EXPECT_EQ(d.lines, source.lines);
    EXPECT_EQ(d.buyer, source.buyer);
    EXPECT_EQ(d.extras.at("recurringSource"), json::value(base::toJsonString(source.id)));
    EXPECT_EQ(d.extras.at("fxConfirmed"), json::value(false));
    EXPECT_EQ(d.extras.at("fxRateMicros"), json::value(0));
    EXPECT_EQ(d.extras.at("fxTable"), json::value(""));
    EXPECT_EQ(d.extras.at("fxBasisDate"), json::value("2026-10-20"));

    source.extras = {};
    EXPECT_FALSE(
        draftFromRecurringSource(source, "d", "2026-10-20", 0).extras.contains("fxRateMicros"));
}

// A register and a settings copy shared by the fake screen.
struct FakeRegister {
    QList<InvoiceDocument> documents;
    json::object settings;
    int saves = 0;
    bool failSettings = false;
    QStringList snacks;

    RecurringInvoicesScreen screen(QDate today) {
        RecurringInvoicesScreen s;
        s.today = today;
        s.paymentDays = 14;
        s.syncRegistry = [this]() -> QCoro::Task<QList<InvoiceDocument>> {
            QList<InvoiceDocument> copy = documents;  // QCoro moves from an lvalue co_returned
            co_return copy;
        };
        s.saveDraft = [this](InvoiceDocument d) -> QCoro::Task<InvoiceDocument> {
            ++saves;
            documents.append(d);
            co_return d;
        };
        s.updateSettings = [this](json::object changes) -> QCoro::Task<void> {
            if (failSettings)
                throw AppError(QStringLiteral("Te ustawienia zmieniono gdzie indziej."));
            for (const auto& e : changes) settings[e.key()] = e.value();
            co_return;
        };
        s.reloadRegistry = []() -> QCoro::Task<void> { co_return; };
        s.showSnack = [this](QString text) { snacks.append(text); };
        return s;
    }
};

TEST(RecurringInvoices, aPreparedDraftIsMadeOnceAndTheCycleMovesOn) {
    InvoiceDocument source = issuedInvoice({netLine(1000, 10000, "23")});
    source.issueDate = QStringLiteral("2026-01-31");
    FakeRegister reg;
    reg.documents = {source};
    auto tool = openRecurringInvoices(reg.documents, {});
    ASSERT_EQ(templatesWithoutCycle(*tool).size(), 1);
    addRecurringCycle(*tool, source);
    EXPECT_TRUE(templatesWithoutCycle(*tool).isEmpty());
    const RecurringCycle first = tool->cycles.at(0);
    EXPECT_EQ(first.next, QStringLiteral("2026-02-28"));
    EXPECT_EQ(first.sequence, 1);

    // One day early: refused, nothing made.
    test::waitFor(prepareRecurringDraft(tool, 0, reg.screen(QDate(2026, 2, 27))));
    EXPECT_EQ(reg.snacks.last(), QStringLiteral("Termin kolejnego szkicu jeszcze nie nadszedł."));
    EXPECT_EQ(reg.saves, 0);
    EXPECT_FALSE(tool->busy);

    // The cycle could not be stored after the draft was saved: the retry finds the draft.
    reg.failSettings = true;
    test::waitFor(prepareRecurringDraft(tool, 0, reg.screen(QDate(2026, 2, 28))));
    EXPECT_EQ(reg.saves, 1);
    EXPECT_EQ(tool->cycles.at(0), first);
    reg.failSettings = false;
    test::waitFor(prepareRecurringDraft(tool, 0, reg.screen(QDate(2026, 2, 28))));
    EXPECT_EQ(reg.saves, 1);
    EXPECT_EQ(reg.snacks.last(),
              QStringLiteral("Szkic gotowy na liście faktur. Sprawdź dane przed wystawieniem."));
    ASSERT_EQ(reg.documents.size(), 2);
    EXPECT_EQ(reg.documents.last().id, first.draftId);
    EXPECT_EQ(reg.documents.last().issueDate, QStringLiteral("2026-02-28"));

    const RecurringCycle second = tool->cycles.at(0);
    EXPECT_EQ(second.sequence, 2);
    EXPECT_EQ(second.next, QStringLiteral("2026-03-31"));
    EXPECT_NE(second.draftId, first.draftId);
    EXPECT_EQ(recurringCyclesOf(reg.settings), QList<RecurringCycle>{second});

    // Again on the same day: the new date lies ahead.
    test::waitFor(prepareRecurringDraft(tool, 0, reg.screen(QDate(2026, 2, 28))));
    EXPECT_EQ(reg.snacks.last(), QStringLiteral("Termin kolejnego szkicu jeszcze nie nadszedł."));
    EXPECT_EQ(reg.saves, 1);

    // A cycle whose template is gone.
    tool->templates.clear();
    test::waitFor(prepareRecurringDraft(tool, 0, reg.screen(QDate(2026, 4, 1))));
    EXPECT_EQ(reg.snacks.last(), QStringLiteral("Brak faktury źródłowej."));
}

TEST(RecurringInvoices, cyclesReadBackWithTheirKeysInOrder) {
    const RecurringCycle cycle{.source = "s",
                               .number = "FV/0001/2026",
                               .anchor = "2026-01-31",
                               .next = "2026-02-28",
                               .sequence = 1,
                               .draftId = "d"};
    const json::object o = recurringCycleToJson(cycle);
    QStringList keys;
    for (const auto& e : o) keys.append(QString::fromUtf8(e.key().data(), e.key().size()));
    EXPECT_EQ(keys, (QStringList{"source", "number", "anchor", "next", "sequence", "draftId"}));
    json::object noSequence = o;
    noSequence.erase("sequence");
    EXPECT_EQ(recurringCycleFromJson(noSequence).sequence, 1);
    EXPECT_EQ(recurringCyclesOf({{"recurringInvoices", json::array{o}}}),
              QList<RecurringCycle>{cycle});
}

}  // namespace
}  // namespace korvina::invoices
