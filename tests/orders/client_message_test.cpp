#include "app/orders/client_message_dialog.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace korvina::orders {
namespace {

TEST(ClientMessage, buttonsFollowTheFields) {
    struct Case {
        QString phone;
        QString message;
        ClientMessageButtons expected;
    };
    const std::vector<Case> cases{
        {QStringLiteral("500 100 200"), QStringLiteral("Gotowe"), {true, true, true}},
        {QStringLiteral("  "), QStringLiteral("Gotowe"), {true, true, false}},
        {QStringLiteral("500"), QStringLiteral(" \n "), {false, false, true}},
    };
    for (const Case& c : cases) EXPECT_EQ(clientMessageButtons(c.phone, c.message), c.expected);
}

TEST(ClientMessage, shareTextAndPhoneLinkTrimTheirParts) {
    EXPECT_EQ(clientShareText(QStringLiteral("  Gotowe do odbioru. "), QStringLiteral(" 500 100 ")),
              QStringLiteral("Gotowe do odbioru.\n\nNumer klienta: 500 100"));
    const QUrl link = phoneLink(QStringLiteral("  +48 500 100 200 "));
    EXPECT_EQ(link.scheme(), QStringLiteral("tel"));
    EXPECT_EQ(link.path(), QStringLiteral("+48 500 100 200"));
}

}  // namespace
}  // namespace korvina::orders
