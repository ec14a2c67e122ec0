#include "app/invoices/invoice_totals.h"

#include "app/platform/app_error.h"
#include "tests/invoices/invoice_test_support.h"

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

QList<InvoiceLine> negated(QList<InvoiceLine> lines) {
    for (InvoiceLine& line : lines) line.price = -line.price;
    return lines;
}

// A correction as the document actions build it: the original lines negated, then the
// corrected lines.
InvoiceDocument correction(const QList<InvoiceLine>& before, const QList<InvoiceLine>& after) {
    InvoiceDocument d = issuedInvoice(negated(before) + after);
    d.kind = "correction";
    d.originalLines = before;
    d.replacementLines = after;
    return d;
}

TEST(DocumentTotals, comeFromThePerRateFigures) {
    const InvoiceDocument d = issuedInvoice({netLine(1000, 1002, "23"), netLine(1000, 1002, "23"),
                                             netLine(1000, 1002, "23"), grossLine(1000, 100, "8"),
                                             grossLine(1000, 100, "8")});
    EXPECT_EQ(documentVatRateTotals(d),
              (QList<VatRateTotal>{{"23", 3006, 691, 3697}, {"8", 185, 15, 200}}));
    EXPECT_EQ(documentNetMinor(d), 3191);
    EXPECT_EQ(documentVatMinor(d), 706);  // not 690 + 14, the sum of the lines' VAT
    EXPECT_EQ(documentGrossMinor(d), 3897);
}

TEST(DocumentTotals, ofACorrectionAreAfterMinusBeforeRateByRate) {
    // Before 10,02 zł (VAT 2,30), after 10,04 zł (VAT 2,31): the correction adds 0,01 zł of
    // VAT, though its lines summed (0,02 zł net) would round to none.
    const InvoiceDocument d = correction({netLine(1000, 1002, "23")}, {netLine(1000, 1004, "23")});
    EXPECT_EQ(documentVatRateTotals(d), (QList<VatRateTotal>{{"23", 2, 1, 3}}));
    EXPECT_EQ(vatOfRatePlnMinor(d, "23"), 1);
    EXPECT_EQ(vatTotalPlnMinor(d), 1);
}

TEST(DocumentTotals, ofACorrectionCoverRatesOfEitherVersion) {
    const InvoiceDocument d = correction({netLine(1000, 10000, "8")},
                                         {netLine(1000, 10000, "23"), netLine(1000, 100, "zw")});
    EXPECT_EQ(documentVatRateTotals(d),
              (QList<VatRateTotal>{
                  {"8", -10000, -800, -10800}, {"23", 10000, 2300, 12300}, {"zw", 100, 0, 100}}));
    EXPECT_EQ(documentGrossMinor(d), 1600);
}

TEST(DocumentTotals, ofACorrectionWithoutVersionsUseItsLines) {
    InvoiceDocument d = issuedInvoice({netLine(1000, -1002, "23"), netLine(1000, 1004, "23")});
    d.kind = "correction";
    EXPECT_EQ(documentVatRateTotals(d), (QList<VatRateTotal>{{"23", 2, 0, 2}}));
}

TEST(VatInPln, convertsEachRateOnce) {
    InvoiceDocument d = issuedInvoice({netLine(3000, 1002, "23"), netLine(1000, 1001, "8")});
    EXPECT_EQ(vatOfRatePlnMinor(d, "23"), 691);
    EXPECT_EQ(vatTotalPlnMinor(d), 771);
    d.extras = json::object{{"currency", "EUR"}, {"fxRateMicros", 4250000}};
    EXPECT_EQ(vatOfRatePlnMinor(d, "23"), 2937);  // 691 × 4,25 = 2936,75
    EXPECT_EQ(vatOfRatePlnMinor(d, "8"), 340);
    EXPECT_EQ(vatOfRatePlnMinor(d, "5"), 0);
    EXPECT_EQ(vatTotalPlnMinor(d), 3277);
}

TEST(VatInPln, ofAForeignCorrectionConvertsEachVersion) {
    InvoiceDocument d = correction({netLine(1000, 20000, "23")}, {netLine(1000, 10000, "23")});
    d.extras = json::object{{"currency", "EUR"}, {"fxRateMicros", 4300000}};
    EXPECT_EQ(vatOfRatePlnMinor(d, "23"), -9890);
    EXPECT_EQ(vatTotalPlnMinor(d), -9890);
}

TEST(VatInPln, failsWhenTheConvertedAmountLeavesTheSafeRange) {
    InvoiceDocument d = issuedInvoice({netLine(1000000000, 1000000000, "23")});
    d.extras = json::object{{"currency", "EUR"}, {"fxRateMicros", 99999999999}};
    EXPECT_THROW((void)vatTotalPlnMinor(d), AppError);
}

struct LabelCase {
    const char* what;
    QString state;
    std::int64_t paid;
    QDate due;
    QString expected;
};

TEST(InvoiceStatusLabel, followsTheRulesInOrder) {
    const QDate today(2026, 3, 10);
    const LabelCase cases[] = {
        {"draft with payments", "draft", 12300, today, "Szkic"},
        {"settled", "issued", 12300, today.addDays(-5), "Rozliczona"},
        {"overpaid", "issued", 13000, today, "Do zwrotu"},
        {"unpaid, due yesterday", "issued", 0, today.addDays(-1), "Po terminie"},
        {"unpaid, due today", "issued", 0, today, "Do zapłaty"},
        {"part paid, due tomorrow", "issued", 5000, today.addDays(1), "Częściowo opłacona"},
        {"part paid, overdue", "issued", 5000, today.addDays(-1), "Po terminie"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InvoiceDocument d = issuedInvoice({netLine(1000, 10000, "23")});  // gross 123,00 zł
        d.state = c.state;
        d.dueDate = c.due.toString(Qt::ISODate);
        if (c.paid != 0) {
            d.payments =
                json::array{json::object{{"amount", c.paid - 100}}, json::object{{"amount", 100}}};
        }
        EXPECT_EQ(invoiceStatusLabel(d, today), c.expected);
    }
}

TEST(InvoiceStatusLabel, comparesPaymentsWithThePerRateGross) {
    InvoiceDocument d = issuedInvoice(
        {netLine(1000, 1002, "23"), netLine(1000, 1002, "23"), netLine(1000, 1002, "23")});
    d.payments = json::array{json::object{{"amount", 3697}}};
    EXPECT_EQ(invoiceStatusLabel(d, QDate(2026, 3, 10)), "Rozliczona");
}

TEST(InvoiceStatusLabel, settlesAnEmptyDocumentAndCountsRefunds) {
    const QDate today(2026, 3, 10);
    InvoiceDocument d = issuedInvoice({});
    d.dueDate = "nieczytelna";  // not needed for a settled document
    EXPECT_EQ(invoiceStatusLabel(d, today), "Rozliczona");
    d = issuedInvoice({netLine(1000, 10000, "23")});
    d.payments = json::array{json::object{{"amount", 13000}}, json::object{{"amount", -700}}};
    EXPECT_EQ(invoiceStatusLabel(d, today), "Rozliczona");
    d.payments = json::array{json::object{{"amount", "13000"}}};
    EXPECT_THROW((void)invoiceStatusLabel(d, today), base::JsonError);
    d.payments = {};
    d.dueDate = "16.03.2026";
    EXPECT_THROW((void)invoiceStatusLabel(d, today), AppError);
}

}  // namespace
}  // namespace korvina::invoices
