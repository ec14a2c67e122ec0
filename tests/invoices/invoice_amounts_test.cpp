#include "app/invoices/invoice_amounts.h"

#include "app/platform/app_error.h"
#include "tests/invoices/invoice_test_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace korvina::invoices {
namespace {

struct DivideCase {
    std::int64_t a;
    std::int64_t d;
    std::int64_t expected;
};

TEST(RoundedDivide, roundsHalvesAwayFromZero) {
    const DivideCase cases[] = {
        {5, 10, 1},
        {-5, 10, -1},
        {4, 10, 0},
        {-4, 10, 0},
        {-15, 10, -2},
        {15, 10, 2},
        {0, 7, 0},
        {2998500, 1000, 2999},
        {68977, 100, 690},
        {299900, 123, 2438},
        {std::numeric_limits<std::int64_t>::min(), 1000, -9223372036854776},
        {std::numeric_limits<std::int64_t>::max(), 1, std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundedDivide(c.a, c.d), c.expected) << c.a << " / " << c.d;
    }
}

TEST(RoundedDivide, refusesDivisorsThatAreNotPositive) {
    EXPECT_THROW((void)roundedDivide(10, 0), std::invalid_argument);
    EXPECT_THROW((void)roundedDivide(10, -2), std::invalid_argument);
}

TEST(VatRateValue, readsWholeNumbersOnly) {
    EXPECT_EQ(vatRateValue("23"), 23);
    EXPECT_EQ(vatRateValue("8"), 8);
    EXPECT_EQ(vatRateValue("0"), 0);
    EXPECT_EQ(vatRateValue("zw"), 0);
    EXPECT_EQ(vatRateValue("np"), 0);
    EXPECT_EQ(vatRateValue("23%"), 0);
    EXPECT_EQ(vatRateValue(""), 0);
}

struct LineCase {
    const char* what;
    InvoiceLine line;
    std::int64_t base;
    std::int64_t afterDiscount;
    std::int64_t net;
    std::int64_t vat;
    std::int64_t gross;
};

const LineCase kLineCases[] = {
    {"net, 1.5 × 19,99 at 23 %", netLine(1500, 1999, "23"), 2999, 2999, 2999, 690, 3689},
    {"gross, 1.5 × 19,99 at 23 %", grossLine(1500, 1999, "23"), 2999, 2999, 2438, 561, 2999},
    {"1,005 units × 1,00 zł is 1,01 zł", netLine(1005, 100, "23"), 101, 101, 101, 23, 124},
    {"0.5 × 2,01 zł (1,005 zł) is 1,01 zł", netLine(500, 201, "8"), 101, 101, 101, 8, 109},
    {"full discount", netLine(1000, 5000, "23", 10000), 5000, 0, 0, 0, 0},
    {"half discount of 3 rounds up", netLine(1000, 3, "23", 5000), 3, 2, 2, 0, 2},
    {"half discount of -3 rounds down", netLine(1000, -3, "23", 5000), -3, -2, -2, 0, -2},
    {"10 % off 2,5 × 12,34", netLine(2500, 1234, "23", 1000), 3085, 2777, 2777, 639, 3416},
    {"exempt gross line", grossLine(2000, 1234, "zw"), 2468, 2468, 2468, 0, 2468},
    {"not subject gross line", grossLine(1000, 999, "np"), 999, 999, 999, 0, 999},
    {"gross at 8 % with discount", grossLine(3000, 1050, "8", 250), 3150, 3071, 2844, 227, 3071},
    {"unknown price mode is net",
     InvoiceLine{.quantity = 1000, .price = 1000, .vat = "23", .priceMode = "brutto"}, 1000, 1000,
     1000, 230, 1230},
    // Step 2's product is near 10^19, beyond 64 bits; the result is exact.
    {"largest accepted line, 0,01 % off", netLine(1000000000, 1000000000, "23", 1),
     1000000000000000, 999900000000000, 999900000000000, 229977000000000, 1229877000000000},
    {"largest accepted gross line", grossLine(1000000000, -1000000000, "23", 1), -1000000000000000,
     -999900000000000, -812926829268293, -186973170731707, -999900000000000},
};

TEST(LineAmounts, followTheRoundedSteps) {
    for (const auto& c : kLineCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lineBaseAmountMinor(c.line), c.base);
        EXPECT_EQ(lineAmountAfterDiscountMinor(c.line), c.afterDiscount);
        EXPECT_EQ(lineNetMinor(c.line), c.net);
        EXPECT_EQ(lineVatMinor(c.line), c.vat);
        EXPECT_EQ(lineGrossMinor(c.line), c.gross);
    }
}

// Corrections and deducted advances subtract lines by negating their price.
TEST(LineAmounts, negatedPriceNegatesEveryAmount) {
    for (const auto& c : kLineCases) {
        SCOPED_TRACE(c.what);
        InvoiceLine negated = c.line;
        negated.price = -negated.price;
        EXPECT_EQ(lineBaseAmountMinor(negated), -c.base);
        EXPECT_EQ(lineAmountAfterDiscountMinor(negated), -c.afterDiscount);
        EXPECT_EQ(lineNetMinor(negated), -c.net);
        EXPECT_EQ(lineVatMinor(negated), -c.vat);
        EXPECT_EQ(lineGrossMinor(negated), -c.gross);
    }
}

TEST(LineAmounts, refuseAmountsBeyondSixtyFourBits) {
    const auto max = std::numeric_limits<std::int64_t>::max();
    EXPECT_THROW((void)lineBaseAmountMinor(netLine(max, max, "23")), AppError);
    EXPECT_THROW((void)lineGrossMinor(netLine(max, -max, "23")), AppError);
    try {
        (void)lineNetMinor(grossLine(max, max, "23"));
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.userMessage(), QStringLiteral("Sprawdź nazwy, ilości, ceny i VAT pozycji."));
    }
}

struct RateCase {
    const char* what;
    QList<InvoiceLine> lines;
    QList<VatRateTotal> expected;
};

TEST(VatRateTotals, roundVatOncePerRate) {
    const RateCase cases[] = {
        // Line by line 3 × 2,30 = 6,90; the rate's VAT is 30,06 × 23 % = 6,9138.
        {"three net lines of 10,02 zł at 23 %",
         {netLine(1000, 1002, "23"), netLine(1000, 1002, "23"), netLine(1000, 1002, "23")},
         {{"23", 3006, 691, 3697}}},
        // Line by line 3 × 0,19 = 0,57; the rate's VAT is 3,00 × 23 / 123 = 0,561.
        {"three gross lines of 1,00 zł at 23 %",
         {grossLine(1000, 100, "23"), grossLine(1000, 100, "23"), grossLine(1000, 100, "23")},
         {{"23", 244, 56, 300}}},
        {"net and gross lines at one rate",
         {netLine(1000, 1002, "23"), grossLine(1000, 100, "23")},
         {{"23", 1083, 249, 1332}}},
        {"rates in the order first seen",
         {netLine(1000, 1001, "8"), netLine(2000, 1002, "23"), netLine(1000, 1001, "8"),
          grossLine(1000, 500, "zw")},
         {{"8", 2002, 160, 2162}, {"23", 2004, 461, 2465}, {"zw", 500, 0, 500}}},
        {"a deducted line counts against its rate",
         {netLine(3000, 1002, "23"), netLine(1000, -1002, "23")},
         {{"23", 2004, 461, 2465}}},
        {"quantities in thousandths and discounts",
         {netLine(1500, 1999, "23", 1000), netLine(1500, 1999, "23", 1000)},
         {{"23", 5398, 1242, 6640}}},
        {"no lines", {}, {}},
        // Σ gross × 23 needs more than 64 bits on the way.
        {"very large gross lines",
         {grossLine(1000000000, 1000000000, "23"), grossLine(1000000000, 1000000000, "23"),
          grossLine(1000000000, 1000000000, "23")},
         {{"23", 2439024390243902, 560975609756098, 3000000000000000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vatRateTotals(c.lines), c.expected);
    }
}

TEST(VatRateTotals, giveZeroForARateNoLineCarries) {
    EXPECT_EQ(vatRateTotal({netLine(1000, 1002, "23")}, "8"), (VatRateTotal{"8", 0, 0, 0}));
}

TEST(ConvertMinorToPln, roundsHalfAwayFromZero) {
    EXPECT_EQ(convertMinorToPln(-150, 4250000), -638);
    EXPECT_EQ(convertMinorToPln(150, 4250000), 638);
    EXPECT_EQ(convertMinorToPln(1, 499999), 0);
    EXPECT_EQ(convertMinorToPln(1, 500000), 1);
    EXPECT_EQ(convertMinorToPln(-1, 500000), -1);
    EXPECT_EQ(convertMinorToPln(123456, 1000000), 123456);
    EXPECT_EQ(convertMinorToPln(9000000000000000, 1000000), 9000000000000000);
    EXPECT_EQ(convertMinorToPln(-9000000000000000, 1000000), -9000000000000000);
}

TEST(ConvertMinorToPln, refusesResultsBeyondTheSafeRange) {
    const auto max = std::numeric_limits<std::int64_t>::max();
    for (const auto& [amount, rate] :
         {std::pair<std::int64_t, std::int64_t>{9000000000000001, 1000000},
          {-9000000000000001, 1000000},
          {max, 99999999999},
          {std::numeric_limits<std::int64_t>::min(), max}}) {
        try {
            (void)convertMinorToPln(amount, rate);
            ADD_FAILURE() << amount << " at " << rate;
        } catch (const AppError& e) {
            EXPECT_EQ(e.userMessage(),
                      QStringLiteral("Kwota po przeliczeniu przekracza bezpieczny zakres."));
        }
    }
}

}  // namespace
}  // namespace korvina::invoices
