#include "app/invoices/output/invoice_pdf_formats.h"

#include <gtest/gtest.h>

#include <limits>

namespace korvina::invoices {
namespace {

QString grouped(const char* text) {
    return QString::fromUtf8(text).replace(QLatin1Char('_'), QChar(0x00A0));
}

TEST(InvoicePdfFormats, groupsMoneyByThousandsWithNoBreakSpaces) {
    const std::vector<std::pair<std::int64_t, const char*>> cases = {
        {0, "0,00"},
        {5, "0,05"},
        {-50, "-0,50"},
        {99999, "999,99"},
        {100000, "1_000,00"},
        {-123456789, "-1_234_567,89"},
        {std::numeric_limits<std::int64_t>::min(), "-92_233_720_368_547_758,08"},
    };
    for (const auto& [minor, expected] : cases) EXPECT_EQ(formatPdfMoney(minor), grouped(expected));
    EXPECT_EQ(formatPdfMoney(50000, QStringLiteral("PLN")), QStringLiteral("500,00 PLN"));
    EXPECT_EQ(formatPdfMoney(123456, QStringLiteral("EUR")), grouped("1_234,56 EUR"));
}

TEST(InvoicePdfFormats, writesQuantitiesDiscountsRatesAndExchangeRates) {
    EXPECT_EQ(formatPdfQuantity(1500), QStringLiteral("1,5"));
    EXPECT_EQ(formatPdfQuantity(2000), QStringLiteral("2"));
    EXPECT_EQ(formatPdfQuantity(1234), QStringLiteral("1,234"));
    EXPECT_EQ(formatPdfQuantity(5), QStringLiteral("0,005"));
    EXPECT_EQ(formatPdfQuantity(-2500), QStringLiteral("-2,5"));
    EXPECT_EQ(formatPdfDiscount(1250), QStringLiteral("12,5%"));
    EXPECT_EQ(formatPdfDiscount(0), QStringLiteral("0%"));
    EXPECT_EQ(formatPdfDiscount(10000), QStringLiteral("100%"));
    EXPECT_EQ(formatPdfDiscount(1), QStringLiteral("0,01%"));
    EXPECT_EQ(formatPdfVatRate(QStringLiteral("23")), QStringLiteral("23%"));
    EXPECT_EQ(formatPdfVatRate(QStringLiteral("0")), QStringLiteral("0%"));
    EXPECT_EQ(formatPdfVatRate(QStringLiteral("zw")), QStringLiteral("zw"));
    EXPECT_EQ(formatPdfVatRate(QStringLiteral("np")), QStringLiteral("np"));
    EXPECT_EQ(formatPdfFxRate(4312300), QStringLiteral("4.3123"));
    EXPECT_EQ(formatPdfFxRate(4000000), QStringLiteral("4.0"));
    EXPECT_EQ(formatPdfFxRate(1), QStringLiteral("0.000001"));
    EXPECT_EQ(formatPdfFxRate(99999999999), QStringLiteral("99999.999999"));
}

}  // namespace
}  // namespace korvina::invoices
