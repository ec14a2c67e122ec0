#include "app/shell/account_rules.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cstring>

namespace korvina::shell {
namespace {

TEST(EmployeeCode, normalisesAndValidates) {
    struct Case {
        const char* typed;
        const char* normalised;
        bool valid;
    };
    const Case cases[] = {
        {" abcd-efgh 23 ", "ABCDEFGH23", true}, {"ABCDEFGH2Z", "ABCDEFGH2Z", true},
        {"ABCDEFGH10", "ABCDEFGH10", false},  // 0 and 1 are never drawn
        {"ABCDEFGH2", "ABCDEFGH2", false},      {"ABCDEFGH234", "ABCDEFGH234", false},
        {"ąbcdefgh23", "BCDEFGH23", false},
    };
    for (const Case& c : cases) {
        const QString code = normalizeEmployeeCode(QString::fromUtf8(c.typed));
        EXPECT_EQ(code, QString::fromUtf8(c.normalised)) << c.typed;
        EXPECT_EQ(isValidEmployeeCode(code), c.valid) << c.typed;
    }
}

TEST(StaffPin, exactlySixDigitsAfterTrimming) {
    EXPECT_TRUE(isValidStaffPin(QStringLiteral(" 123456 ")));
    for (const char* pin : {"12345", "1234567", "12 456", "abcdef", ""}) {
        EXPECT_FALSE(isValidStaffPin(QString::fromUtf8(pin))) << pin;
    }
}

TEST(InviteCode, tenCharactersFromTheAlphabetAndAllOfThemDrawn) {
    const QString alphabet = QString::fromLatin1(kInviteCodeAlphabet);
    ASSERT_EQ(alphabet.size(), 32);
    for (const char c : {'I', 'O', '0', '1'}) EXPECT_FALSE(alphabet.contains(QLatin1Char(c)));
    QSet<QChar> seen;
    QSet<QString> codes;
    for (int i = 0; i < 500; ++i) {
        const QString code = generateInviteCode();
        ASSERT_EQ(code.size(), 10);
        for (const QChar ch : code) {
            ASSERT_TRUE(alphabet.contains(ch)) << code.toStdString();
            seen.insert(ch);
        }
        EXPECT_TRUE(isValidEmployeeCode(code));
        codes.insert(code);
    }
    EXPECT_EQ(seen.size(), 32);
    EXPECT_EQ(codes.size(), 500);
}

TEST(StaffIdentity, emailAndPasswordFromCodeAndPin) {
    EXPECT_EQ(staffAccountEmail(QStringLiteral("abcd-efgh23")),
              QStringLiteral("staff-abcdefgh23@") + QLatin1String(kStaffAccountDomain));
    EXPECT_TRUE(
        staffAccountEmail(QStringLiteral("ABCDEFGH23")).endsWith(QStringLiteral(".invalid")));
    const QString password = buildStaffAccountPassword(
        QStringLiteral("abcd efgh23"), QStringLiteral(" 123456 "), QStringLiteral("KorvinaPin"));
    EXPECT_EQ(password, QStringLiteral("KorvinaPinABCDEFGH23#123456"));
    EXPECT_EQ(password.size(), 27);
}

}  // namespace
}  // namespace korvina::shell
