#include "app/orders/protocol_page.h"
#include "app/orders/message_template.h"

#include "tests/support/order_fixtures.h"

#include <gtest/gtest.h>

namespace korvina::orders {
namespace {

using Kind = ProtocolBlock::Kind;

QList<Kind> kinds(const QList<ProtocolBlock>& page) {
    QList<Kind> k;
    for (const ProtocolBlock& b : page) k << b.kind;
    return k;
}

TEST(ProtocolPage, fullCustomerAndItems) {
    core::Customer c;
    c.name = QStringLiteral("Jan Kowalski");
    c.taxId = QStringLiteral("1234563218");
    c.address = QStringLiteral("ul. Polna 1, Łódź");
    core::Order o = test::order(QStringLiteral("ZL/2026/0007"), 1);
    o.items = {test::item("Brama", 1, 3.456, "RAL 7016"), test::item("Furtka", 2, 1, "RAL 9005")};
    o.notes = QStringLiteral("   ");
    const QList<ProtocolBlock> page = buildOrderProtocolPage(
        protocolShopName({}), protocolTitle(ProtocolKind::release), c, o, QDate(2026, 3, 10));
    ASSERT_EQ(kinds(page), QList<Kind>({Kind::text, Kind::gap, Kind::text, Kind::text, Kind::rule,
                                        Kind::text, Kind::text, Kind::text, Kind::gap, Kind::table,
                                        Kind::gap, Kind::text, Kind::gap, Kind::signatures}));
    EXPECT_EQ(page[0].text, QStringLiteral("Lakiernia"));
    EXPECT_EQ(page[0].pointSize, 13);
    EXPECT_EQ(page[1].height, 18);
    EXPECT_EQ(page[2].text, QStringLiteral("Protokół wydania"));
    EXPECT_TRUE(page[2].bold);
    EXPECT_EQ(page[3].text, QStringLiteral("ZL/2026/0007 • 10.03.2026"));
    EXPECT_EQ(page[6].text, QStringLiteral("NIP: 1234563218"));
    EXPECT_EQ(page[7].text, QStringLiteral("Adres: ul. Polna 1, Łódź"));
    EXPECT_EQ(page[9].rows, QList<QStringList>({{"Element", "Ilość", "Powierzchnia", "Kolor"},
                                                {"Brama", "1 szt.", "3.46 m²", "RAL 7016"},
                                                {"Furtka", "2 szt.", "1.00 m²", "RAL 9005"}}));
    EXPECT_EQ(page[11].text, QStringLiteral("Uwagi:    "));  // blanks are printed as they are
    EXPECT_EQ(page[13].left, QStringLiteral("Podpis lakierni: ____________________"));
    EXPECT_EQ(page[13].right, QStringLiteral("Podpis klienta: ____________________"));
}

TEST(ProtocolPage, bareCustomerAndOrderWithoutItems) {
    core::Customer c;
    c.name = QStringLiteral("Jan");
    core::Order o = test::order(QStringLiteral("ZL/2026/0001"), 1);
    o.ralColor = QStringLiteral("RAL 9016");
    const QList<ProtocolBlock> page = buildOrderProtocolPage(
        QStringLiteral("Lakpol"), protocolTitle(ProtocolKind::acceptance), c, o, QDate(2026, 1, 2));
    EXPECT_EQ(page[5].text, QStringLiteral("Klient: Jan"));
    EXPECT_EQ(page[6].kind, Kind::gap);
    EXPECT_EQ(page[7].rows.size(), 2);
    EXPECT_EQ(page[7].rows[1], QStringList({"Brama", "1 szt.", "2.00 m²", "RAL 9016"}));
    EXPECT_EQ(page[9].text, QStringLiteral("Uwagi: brak"));
}

TEST(MessageTemplate, fromCustomerAndOrder) {
    core::Customer c;
    c.name = QStringLiteral("Jan");
    const core::Order o = test::order(QStringLiteral("ZL/2026/0002"), 1);
    EXPECT_EQ(fillMessageTemplate(QStringLiteral("{klient}: {zlecenie} ({elementy}), {lakiernia}"),
                                  QString(), c, o),
              QStringLiteral("Jan: ZL/2026/0002 (Brama), lakiernia"));
}

}  // namespace
}  // namespace korvina::orders
