#include "app/invoices/invoice_settlement.h"

#include "app/invoices/invoice_totals.h"
#include "app/platform/app_error.h"
#include "tests/invoices/settlement_fixtures.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace korvina::invoices {
namespace {

using Pool = std::vector<std::pair<QString, std::int64_t>>;

Pool poolOf(const QList<Receipt>& receipts) {
    Pool pool;
    for (const Receipt& r : receipts) {
        pool.emplace_back(base::requireString(r, "sourcePaymentId"), base::requireInt(r, "amount"));
    }
    return pool;
}

// The pool, or the message of the failure.
std::pair<Pool, QString> unassigned(const QList<InvoiceDocument>& documents) {
    try {
        return {poolOf(unassignedReceiptsOf(documents.first(), documents)), {}};
    } catch (const AppError& e) {
        return {{}, e.userMessage()};
    }
}

struct AllocationCase {
    const char* name;
    std::function<QList<InvoiceDocument>()> documents;
    Pool free;
    QString failure{};
};

const QString kOldRefund = QStringLiteral("Starszy zwrot wymaga przypisania do konkretnej wpłaty.");
const QString kOldAdvance =
    QStringLiteral("Starsza wpłata wymaga jednoznacznego przypisania przed rozliczeniem.");
const QString kInconsistent =
    QStringLiteral("Niespójne przypisanie wpłat lub zwrotów. Odśwież dokumenty.");

// An advance of 600 from p1 lowered to 400 by a correction.
QList<InvoiceDocument> loweredAdvance(json::array proformaExtra, json::array correctionPayments) {
    json::array payments{paymentMap("p1", 1000)};
    for (const auto& p : proformaExtra) payments.push_back(p);
    const InvoiceDocument a1 = advanceOf("a1", 600, {transferOf("a1", "p1", 600)});
    return {proformaWith(payments), a1, correctionOf("k1", a1, 600, 400, correctionPayments)};
}

class Allocation : public testing::TestWithParam<AllocationCase> {};

TEST_P(Allocation, leavesFreeWhatNoRefundAdvanceOrOwedRefundHolds) {
    const auto [free, failure] = unassigned(GetParam().documents());
    EXPECT_EQ(failure, GetParam().failure);
    EXPECT_EQ(free, GetParam().free);
}

INSTANTIATE_TEST_SUITE_P(
    Contracts, Allocation,
    testing::Values(
        AllocationCase{
            "legacyEntriesAreNamedByPosition",
            [] {
                return QList{proformaWith({paymentMap("p1", 1000), paymentMap("", 500)})};
            },
            {{"p1", 1000}, {"legacy-1", 500}}},
        AllocationCase{"offsetsZeroesAndRefundsAreNoReceiptsButCountPositions",
                       [] {
                           return QList{
                               proformaWith({withKey(paymentMap("o", 300), "type", "offset"),
                                             paymentMap("z", 0), paymentMap("", 700),
                                             withKey(paymentMap("r", -100), "receiptAllocations",
                                                     json::array{portion("legacy-2", 100)})})};
                       },
                       {{"legacy-2", 600}}},
        AllocationCase{"anIssuedAdvanceTakesItsPortion",
                       [] {
                           return QList{proformaWith({paymentMap("p1", 1000)}),
                                        advanceOf("a1", 600, {transferOf("a1", "p1", 600)})};
                       },
                       {{"p1", 400}}},
        AllocationCase{"aDraftAdvanceTakesNothing",
                       [] {
                           InvoiceDocument a1 = advanceOf("a1", 600, {transferOf("a1", "p1", 600)});
                           a1.state = QStringLiteral("draft");
                           return QList{proformaWith({paymentMap("p1", 1000)}), a1};
                       },
                       {{"p1", 1000}}},
        AllocationCase{
            "advancesTakeReceiptsInPaymentOrder",
            [] {
                return QList{proformaWith({paymentMap("p1", 300), paymentMap("p2", 1000)}),
                             advanceOf("a1", 500,
                                       {transferOf("a1", "p1", 300), transferOf("a1", "p2", 200)})};
            },
            {{"p2", 800}}},
        AllocationCase{"aLoweredAdvanceReservesTheMoneyOwedBack",
                       [] { return loweredAdvance({}, {}); },
                       {{"p1", 400}}},
        AllocationCase{"aRefundWithItsAllocationsDrawsOnThem",
                       [] {
                           return loweredAdvance(
                               {withKey(paymentMap("r1", -200), "receiptAllocations",
                                        json::array{portion("p1", 200)})},
                               {paymentMap("r1", -200)});
                       },
                       {{"p1", 400}}},
        AllocationCase{
            "anOldRefundTakesTheSliceItsCorrectionReleased",
            [] { return loweredAdvance({paymentMap("r1", -200)}, {paymentMap("r1", -200)}); },
            {{"p1", 400}}},
        AllocationCase{"twoOldRefundsOfOneCorrectionTakeConsecutiveSlices",
                       [] {
                           return loweredAdvance({paymentMap("r1", -150), paymentMap("r2", -50)},
                                                 {paymentMap("r1", -150), paymentMap("r2", -50)});
                       },
                       {{"p1", 400}}},
        AllocationCase{"anOldRefundWithoutItsCorrectionFails",
                       [] { return loweredAdvance({paymentMap("r9", -200)}, {}); },
                       {},
                       kOldRefund},
        AllocationCase{"anOldAdvanceEntryIsMatchedByItsIdSuffix",
                       [] {
                           json::object old = paymentMap("advance-a1-p2", 600);
                           return QList{
                               proformaWith({paymentMap("p1", 100), paymentMap("p2", 1000)}),
                               advanceOf("a1", 600, {old})};
                       },
                       {{"p1", 100}, {"p2", 400}}},
        AllocationCase{"anOldAdvanceEntryIsMatchedByTheDateOfALegacyPayment",
                       [] {
                           return QList{
                               proformaWith({paymentMap("", 1000, "2026-03-01"),
                                             paymentMap("p2", 300, "2026-03-05")}),
                               advanceOf("a1", 600, {paymentMap("advance-a1-2026-03-01", 600)})};
                       },
                       {{"legacy-0", 400}, {"p2", 300}}},
        AllocationCase{"anOldAdvanceEntryMatchingTwoPaymentsFails",
                       [] {
                           return QList{
                               proformaWith({paymentMap("", 500), paymentMap("", 700)}),
                               advanceOf("a1", 600, {paymentMap("advance-a1-2026-03-03", 600)})};
                       },
                       {},
                       kOldAdvance},
        AllocationCase{"allocationsStoredOnTheCorrectionWin",
                       [] {
                           QList<InvoiceDocument> docs = loweredAdvance({}, {});
                           docs[2].settlement["receiptAllocations"] =
                               json::array{portion("p1", 300)};
                           docs[2].settlement["releasedReceipts"] = json::array{portion("p1", 200)};
                           return docs;
                       },
                       {{"p1", 500}}},
        AllocationCase{"anAllocationOfAnUnknownReceiptFails",
                       [] {
                           QList<InvoiceDocument> docs = loweredAdvance({}, {});
                           docs[2].settlement["receiptAllocations"] =
                               json::array{portion("p7", 400)};
                           return docs;
                       },
                       {},
                       kInconsistent}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Receipts, takeMergesBySourceAndCoversTheAmountExactly) {
    const QList<Receipt> receipts{portion("a", 300), portion("b", 1000), portion("a", 200)};
    EXPECT_EQ(poolOf(takeReceipts(receipts, 600)), (Pool{{"a", 500}, {"b", 100}}));
    EXPECT_EQ(poolOf(takeReceipts({portion("p", 1000), portion("q", 500)}, 1200)),
              (Pool{{"p", 1000}, {"q", 200}}));
    EXPECT_TRUE(takeReceipts(receipts, 0).isEmpty());
    for (const std::int64_t amount : {1501LL, -1LL}) {
        try {
            (void)takeReceipts(receipts, amount);
            ADD_FAILURE() << amount;
        } catch (const AppError& e) {
            EXPECT_EQ(e.userMessage(), QStringLiteral("Brak nieprzypisanych wpłat. Zapisz nową "
                                                      "wpłatę lub rozlicz oczekujący zwrot."));
        }
    }
    EXPECT_THROW((void)takeReceipts({portion("a", -5)}, 1), AppError);
    EXPECT_EQ(poolOf(subtractReceipts(receipts, {portion("a", 500), portion("b", 1)})),
              (Pool{{"b", 999}}));
}

TEST(Receipts, totalsOfAContractCountAdvancesCorrectionsAndRefundsOwed) {
    const QList<InvoiceDocument> docs = loweredAdvance({}, {});
    EXPECT_EQ(advancedTotalMinor("pf", docs), 400);
    EXPECT_EQ(pendingAdvanceRefundsMinor("pf", docs), 200);
    EXPECT_EQ(availableForAdvancesMinor(docs[0], docs), 400);
    EXPECT_EQ(refundableUnassignedMinor(docs[0], docs), 400);
    EXPECT_EQ(balanceDueMinor(docs[0]), 123000 - 1000);

    InvoiceDocument converted = docs[0];
    converted.convertedTo = QStringLiteral("fv");
    EXPECT_EQ(refundableUnassignedMinor(converted, docs), 0);
    InvoiceDocument invoice = docs[0];
    invoice.kind = QStringLiteral("invoice");
    EXPECT_EQ(refundableUnassignedMinor(invoice, docs), 0);
    // A settlement that cannot be worked out offers nothing to refund.
    EXPECT_EQ(refundableUnassignedMinor(loweredAdvance({paymentMap("r9", -200)}, {})[0], docs), 0);
}

TEST(Receipts, correctionsAreOrderedBySequenceThenNumber) {
    const InvoiceDocument a1 = advanceOf("a1", 600, {});
    InvoiceDocument a = correctionOf("A", a1, 600, 500);
    a.number = QStringLiteral("K/3");
    a.settlement["correctionSequence"] = 2;
    InvoiceDocument b = correctionOf("B", a1, 600, 500);
    b.number = QStringLiteral("K/2");
    InvoiceDocument c = correctionOf("C", a1, 600, 500);
    c.number = QStringLiteral("K/1");
    c.settlement["correctionSequence"] = 1;
    QStringList order;
    for (const auto& d : issuedCorrectionsOf(a1, {a1, a, b, c})) order.append(d.id);
    EXPECT_EQ(order, (QStringList{"C", "B", "A"}));
    EXPECT_EQ(latestCorrectionOf(a1, {a1, a, b, c})->id, QStringLiteral("A"));
    EXPECT_FALSE(latestCorrectionOf(a1, {a1}).has_value());
}

TEST(Receipts, aPeriodHoldsIssuedNonProformaDocumentsBetweenItsDays) {
    InvoiceDocument d = issuedInvoice({netLine(1000, 100, "23")});
    const QDate first(2026, 3, 1);
    const QDate last(2026, 3, 31);
    EXPECT_TRUE(isIssuedInPeriod(d, first, last));
    EXPECT_FALSE(isIssuedInPeriod(d, QDate(2026, 3, 3), last));
    d.kind = QStringLiteral("proforma");
    EXPECT_FALSE(isIssuedInPeriod(d, first, last));
}

}  // namespace
}  // namespace korvina::invoices
