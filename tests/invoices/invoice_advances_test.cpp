#include "app/invoices/invoice_advances.h"

#include "app/invoices/invoice_settlement.h"
#include "app/invoices/invoice_totals.h"
#include "app/platform/app_error.h"
#include "tests/invoices/settlement_fixtures.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace korvina::invoices {
namespace {

using Shares = std::vector<std::pair<QString, std::int64_t>>;

Shares sharesOf(const QList<InvoiceLine>& lines) {
    Shares shares;
    for (const InvoiceLine& line : lines) shares.emplace_back(line.vat, line.price);
    return shares;
}

QString failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const AppError& e) {
        return e.userMessage();
    }
    return {};
}

TEST(AdvanceLines, splitOverTheRatesByLargestRemainderAndSumExactly) {
    const QList<InvoiceLine> contract{netLine(1000, 100000, "23"), netLine(1000, 100000, "8"),
                                      netLine(1000, 100000, "5"), netLine(1000, 100000, "0")};
    // Remaining gross 123000 / 108000 / 105000 / 100000; the two largest remainders (0 and 8)
    // take the two leftover grosze; lines come in text order of the rates.
    EXPECT_EQ(sharesOf(advanceLines(contract, {}, 100000)),
              (Shares{{"0", 22936}, {"23", 28211}, {"5", 24082}, {"8", 24771}}));
    EXPECT_EQ(sharesOf(advanceLines({netLine(1000, 1000000, "23"), netLine(1000, 1000000, "8")}, {},
                                    1000000)),
              (Shares{{"23", 532468}, {"8", 467532}}));

    const QList<InvoiceLine> earlier{grossLine(1000, 50001, "23"), grossLine(1000, 7, "5")};
    for (const std::int64_t amount : {1LL, 2LL, 3LL, 99999LL, 123457LL, 385991LL}) {
        const QList<InvoiceLine> lines = advanceLines(contract, earlier, amount);
        InvoiceDocument advance = issuedInvoice(lines);
        EXPECT_EQ(documentGrossMinor(advance), amount) << amount;
        for (const InvoiceLine& line : lines) {
            EXPECT_EQ(line.name, QStringLiteral("Otrzymana zaliczka — VAT ") + line.vat);
            EXPECT_EQ(line.priceMode, QStringLiteral("gross"));
            EXPECT_GT(line.price, 0);
        }
    }
}

TEST(AdvanceLines, theWholeRemainderRepeatsTheLinesAndMoreIsRefused) {
    const QList<InvoiceLine> contract{netLine(1000, 1000000, "23")};
    const QList<InvoiceLine> earlier{grossLine(1000, 369000, "23")};
    const QList<InvoiceLine> rest = advanceLines(contract, earlier, 861000);
    ASSERT_EQ(rest.size(), 2);
    EXPECT_EQ(rest[0], contract[0]);
    EXPECT_EQ(rest[1].price, -369000);
    const QString tooMuch =
        QStringLiteral("Zaliczka musi mieścić się w pozostałej wartości transakcji.");
    EXPECT_EQ(failureOf([&] { (void)advanceLines(contract, earlier, 861001); }), tooMuch);
    EXPECT_EQ(failureOf([&] { (void)advanceLines(contract, earlier, 0); }), tooMuch);
}

TEST(AdvanceLines, aRateLeftOnlyOnAnEarlierAdvanceIsRefusedNotSkipped) {
    // The proforma now holds 23 % only; an earlier advance at 8 % leaves that rate negative.
    EXPECT_EQ(failureOf([] {
                  (void)advanceLines({netLine(1000, 1000000, "23")}, {grossLine(1000, 100000, "8")},
                                     500000);
              }),
              QStringLiteral("Zmiana wartości wymaga korekty wcześniejszych zaliczek."));
}

class AdvanceAndFinal : public testing::Test {
protected:
    AdvanceAndFinal() {
        proforma = proformaWith(
            {paymentMap("p1", 500000, "2026-03-03"), paymentMap("p2", 300000, "2026-03-05")},
            {netLine(1000, 1000000, "23")});
        documents = {proforma};
    }

    InvoiceDocument draftOf(const QString& kind, const QString& id) const {
        InvoiceDocument d = proforma;
        d.id = id;
        d.kind = kind;
        d.number.clear();
        d.state = QStringLiteral("draft");
        d.issueDate = QStringLiteral("2026-03-10");
        d.saleDate = d.issueDate;
        d.payments = {};
        d.settlement = json::object{{"contractId", "pf"}};
        if (kind == QLatin1String("final")) {
            json::array lines;
            for (const auto& line : proforma.lines) lines.push_back(invoiceLineToJson(line));
            d.settlement["contractLines"] = lines;
        }
        return d;
    }

    InvoiceDocument issueAdvance(const QString& id, std::int64_t amount) {
        InvoiceDocument d = draftOf("advance", id);
        d.settlement["amount"] = amount;
        InvoiceDocument built = buildAdvanceOrFinalInvoice(d, documents);
        built.state = QStringLiteral("issued");
        built.number = QStringLiteral("ZAL/") + id;
        documents.append(built);
        return built;
    }

    InvoiceDocument proforma;
    QList<InvoiceDocument> documents;
};

TEST_F(AdvanceAndFinal, anAdvanceTakesReceivedMoneyInPaymentOrder) {
    const InvoiceDocument a1 = issueAdvance("a1", 369000);
    ASSERT_EQ(a1.lines.size(), 1);
    EXPECT_EQ(a1.lines[0].name, QStringLiteral("Otrzymana zaliczka — VAT 23"));
    EXPECT_EQ(a1.lines[0].price, 369000);
    ASSERT_EQ(a1.payments.size(), 1u);
    const json::object& entry = a1.payments[0].as_object();
    EXPECT_EQ(entry.at("id").as_string(), "advance-a1-p1");
    EXPECT_EQ(entry.at("type").as_string(), "advance_transfer");
    EXPECT_EQ(entry.at("amount").as_int64(), 369000);
    EXPECT_EQ(a1.saleDate, QStringLiteral("2026-03-03"));
    EXPECT_EQ(a1.settlement.at("contractNumber").as_string(), "PF/0001/2026");

    // The second one spans both receipts and is sold on the later day.
    const InvoiceDocument a2 = issueAdvance("a2", 200000);
    ASSERT_EQ(a2.payments.size(), 2u);
    EXPECT_EQ(a2.payments[0].as_object().at("amount").as_int64(), 131000);
    EXPECT_EQ(a2.payments[1].as_object().at("amount").as_int64(), 69000);
    EXPECT_EQ(a2.saleDate, QStringLiteral("2026-03-05"));
    EXPECT_EQ(a2.settlement.at("references").as_array().size(), 1u);

    InvoiceDocument tooMuch = draftOf("advance", "a3");
    tooMuch.settlement["amount"] = 231001;
    EXPECT_EQ(failureOf([&] { (void)buildAdvanceOrFinalInvoice(tooMuch, documents); }),
              QStringLiteral("Najpierw zapisz otrzymaną wpłatę na proformie. Nie można wystawić "
                             "zaliczki na nieotrzymane środki."));
    InvoiceDocument early = draftOf("advance", "a3");
    early.issueDate = QStringLiteral("2026-03-04");
    early.settlement["amount"] = 231000;
    EXPECT_EQ(failureOf([&] { (void)buildAdvanceOrFinalInvoice(early, documents); }),
              QStringLiteral("Sprawdź rzeczywiste daty wpłat zaliczki."));
}

TEST_F(AdvanceAndFinal, aFinalInvoiceAfterTwoAdvancesAtDifferentRatesSubtractsBoth) {
    proforma.lines = {netLine(1000, 1000000, "23"), netLine(1000, 500000, "8")};  // 1770000 gross
    documents = {proforma};
    const InvoiceDocument a1 = issueAdvance("a1", 300000);
    const InvoiceDocument a2 = issueAdvance("a2", 400000);
    // Both split over the two rates.
    EXPECT_EQ(sharesOf(a1.lines), (Shares{{"23", 208475}, {"8", 91525}}));

    const InvoiceDocument final = buildAdvanceOrFinalInvoice(draftOf("final", "f1"), documents);
    ASSERT_EQ(final.lines.size(), 6);
    EXPECT_EQ(documentGrossMinor(final), 1770000 - 300000 - 400000);
    EXPECT_TRUE(final.payments.empty());
    EXPECT_EQ(final.saleDate, QStringLiteral("2026-03-10"));
    const json::array& references = final.settlement.at("references").as_array();
    ASSERT_EQ(references.size(), 2u);
    EXPECT_EQ(references[0].as_object().at("number").as_string(), "ZAL/a1");
    EXPECT_EQ(references[1].as_object().at("id").as_string(), "a2");
    for (const VatRateTotal& total : documentVatRateTotals(final)) {
        EXPECT_GE(total.netMinor, 0) << total.vat.toStdString();
        EXPECT_GE(total.vatMinor, 0) << total.vat.toStdString();
    }

    InvoiceDocument issuedFinal = final;
    issuedFinal.state = QStringLiteral("issued");
    documents.append(issuedFinal);
    EXPECT_EQ(
        failureOf([&] { (void)buildAdvanceOrFinalInvoice(draftOf("final", "f2"), documents); }),
        QStringLiteral("Ta transakcja ma już fakturę końcową."));
    EXPECT_NO_THROW((void)buildAdvanceOrFinalInvoice(draftOf("final", "f1"), documents));
}

TEST_F(AdvanceAndFinal, aFinalInvoiceIsRefusedWhenNothingOrTooMuchWasAdvanced) {
    EXPECT_EQ(
        failureOf([&] { (void)buildAdvanceOrFinalInvoice(draftOf("final", "f1"), documents); }),
        QStringLiteral("Brak zaliczek — wystaw zwykłą fakturę z proformy."));

    // An advance at a rate the contract no longer has leaves a negative base at that rate,
    // though the whole remains positive.
    documents.append(advanceOf("a1", 100000, {transferOf("a1", "p1", 100000)}, "8"));
    EXPECT_EQ(
        failureOf([&] { (void)buildAdvanceOrFinalInvoice(draftOf("final", "f1"), documents); }),
        QStringLiteral("Rozbieżność VAT po zaokrągleniach lub zmianie stawek. Najpierw "
                       "skoryguj zaliczki; nie wystawimy dokumentu z ujemną podstawą lub VAT."));

    documents = {proforma, advanceOf("a1", 1230000, {})};
    EXPECT_EQ(
        failureOf([&] { (void)buildAdvanceOrFinalInvoice(draftOf("final", "f1"), documents); }),
        QStringLiteral("Zaliczki obejmują całą wartość albo ją przekraczają. Nie twórz "
                       "zbędnej faktury końcowej; zmianę wartości rozlicz korektą."));

    InvoiceDocument otherBuyer = draftOf("final", "f1");
    otherBuyer.buyer["name"] = "Inny";
    EXPECT_EQ(failureOf([&] { (void)buildAdvanceOrFinalInvoice(otherBuyer, documents); }),
              QStringLiteral("Dane stron i zlecenia muszą odpowiadać proformie."));
    documents[0].convertedTo = QStringLiteral("fv");
    EXPECT_EQ(
        failureOf([&] { (void)buildAdvanceOrFinalInvoice(draftOf("final", "f1"), documents); }),
        QStringLiteral("Proforma została rozliczona lub nie istnieje."));
}

TEST(NegatedLines, cancelTheDocumentExactly) {
    const QList<InvoiceLine> lines{netLine(1333, 12345, "23", 1250), grossLine(1000, 999, "8"),
                                   netLine(7, 3, "5")};
    EXPECT_EQ(documentGrossMinor(issuedInvoice(lines + negatedLines(lines))), 0);
    EXPECT_EQ(negatedLines(lines)[0].discountBps, 1250);
}

}  // namespace
}  // namespace korvina::invoices
