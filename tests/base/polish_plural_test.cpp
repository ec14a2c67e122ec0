#include "app/base/polish_plural.h"

#include <gtest/gtest.h>

namespace korvina::base {
namespace {

TEST(PolishPlural, oneFewAndManyByTheLastDigits) {
    const struct {
        qint64 n;
        const char* text;
    } cases[] = {{0, "0 zleceń"},     {1, "1 zlecenie"},     {2, "2 zlecenia"},
                 {4, "4 zlecenia"},   {5, "5 zleceń"},       {11, "11 zleceń"},
                 {12, "12 zleceń"},   {14, "14 zleceń"},     {21, "21 zleceń"},
                 {22, "22 zlecenia"}, {104, "104 zlecenia"}, {112, "112 zleceń"},
                 {-2, "-2 zlecenia"}};
    for (const auto& c : cases)
        EXPECT_EQ(countText(c.n, QStringLiteral("zlecenie"), QStringLiteral("zlecenia"),
                            QStringLiteral("zleceń")),
                  QString::fromUtf8(c.text))
            << c.n;
}

}  // namespace
}  // namespace korvina::base
