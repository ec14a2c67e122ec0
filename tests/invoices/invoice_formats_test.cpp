#include "app/invoices/invoice_formats.h"

#include "app/platform/app_error.h"

#include <gtest/gtest.h>

#include <limits>

namespace korvina::invoices {
namespace {

TEST(FormatMoneyMinor, writesTwoDecimalsWithAComma) {
    const struct {
        std::int64_t amount;
        const char* currency;
        const char* expected;
    } cases[] = {
        {123450, "PLN", "1234,50 zł"},
        {-5, "EUR", "-0,05 EUR"},
        {0, "PLN", "0,00 zł"},
        {7, "PLN", "0,07 zł"},
        {-500, "PLN", "-5,00 zł"},
        {101, "CHF", "1,01 CHF"},
        // Past 2^53 a double would no longer hold the grosze.
        {9007199254740993, "PLN", "90071992547409,93 zł"},
        {std::numeric_limits<std::int64_t>::max(), "PLN", "92233720368547758,07 zł"},
        {std::numeric_limits<std::int64_t>::min(), "PLN", "-92233720368547758,08 zł"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatMoneyMinor(c.amount, c.currency), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(formatMoneyMinor(123450), "1234,50 zł");
}

TEST(DateFormats, writeStoredDatesForPeople) {
    EXPECT_EQ(formatDatePl("2026-03-05"), "05.03.2026");
    EXPECT_EQ(formatDatePl("2026-12-31T10:15:00"), "31.12.2026");
    EXPECT_EQ(
        formatDatePl(QDateTime(QDate(2026, 1, 2), QTime(0, 30)).toUTC().toString(Qt::ISODate)),
        "02.01.2026");  // the local day of a UTC moment
    for (const char* bad : {"", "05.03.2026", "2026-02-30", "jutro"}) {
        EXPECT_THROW((void)formatDatePl(bad), AppError) << bad;
    }
    EXPECT_EQ(formatIsoDate(QDate(2026, 3, 5)), "2026-03-05");
    EXPECT_EQ(isoDateOf(QDateTime(QDate(2026, 3, 5), QTime(23, 59))), "2026-03-05");
}

TEST(IsValidPolishNip, checksTheWeightedSum) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"1234563218", true},   {"123-456-32-18", true},
        {"PL1234563218", true}, {"PL 123 456 32 18", true},
        {"1234563219", false},  {"123456321", false},
        {"12345632180", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isValidPolishNip(c.text), c.valid) << c.text;
    // 100000016 weighs 6 + 6 × 7 = 48, which is 10 modulo 11: no tenth digit makes it valid.
    for (int last = 0; last <= 9; ++last) {
        EXPECT_FALSE(isValidPolishNip(QStringLiteral("100000016%1").arg(last)));
    }
}

TEST(IsValidPolishAccountNumber, checksTheIbanRemainder) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"04123456789012345678901234", true},
        {"PL04 1234 5678 9012 3456 7890 1234", true},
        {"pl04123456789012345678901234", true},
        {"  04 1234\t5678 9012 3456 7890 1234 ", true},
        {"PL 04 1234 5678 9012 3456 7890 1234", true},
        {"04-1234-5678-9012-3456-7890-1234", false},  // only blanks are separators
        {"0412345678901234567890123", false},
        {"041234567890123456789012345", false},
        {"04123456789012345678901A34", false},
        {"DE04123456789012345678901234", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isValidPolishAccountNumber(c.text), c.valid) << c.text;
}

TEST(IsValidPolishAccountNumber, refusesAnyChangedDigit) {
    const QString good = QStringLiteral("04123456789012345678901234");
    for (int i = 0; i < good.size(); ++i) {
        for (char digit = '0'; digit <= '9'; ++digit) {
            if (good.at(i) == QLatin1Char(digit)) continue;
            QString changed = good;
            changed[i] = QLatin1Char(digit);
            EXPECT_FALSE(isValidPolishAccountNumber(changed)) << changed.toStdString();
        }
    }
}

TEST(IsSameBankAccount, ignoresBlanksAndTheCountryPrefix) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"PL04 1234 5678 9012 3456 7890 1234", "04123456789012345678901234", true},
        {"pl04123456789012345678901234", "Pl 04 1234 5678 9012 3456 7890 1234", true},
        {"04123456789012345678901234", "04123456789012345678901235", false},
        {"04-1234-5678-9012-3456-7890-1234", "04123456789012345678901234", false},
        {"", "", true},
    };
    for (const auto& c : cases) EXPECT_EQ(isSameBankAccount(c.a, c.b), c.same) << c.a;
}

}  // namespace
}  // namespace korvina::invoices
