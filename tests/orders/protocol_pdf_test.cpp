#include "app/orders/protocol_pdf.h"

#include "app/platform/pdf_engine.h"
#include "tests/support/order_fixtures.h"

#include <gtest/gtest.h>

namespace korvina::orders {
namespace {

TEST(ProtocolPdf, holdsTheOrderNumberTheClientAndEveryElement) {
    core::Order o = test::order(QStringLiteral("ZL/2026/0007"), 3);
    o.items = {test::item(QStringLiteral("Brama przesuwna"), 2, 6.5, QStringLiteral("RAL 9005")),
               test::item(QStringLiteral("Furtka"), 1, 1.25, QStringLiteral("RAL 7016"))};
    o.notes = QStringLiteral("Uważać na zawiasy");
    const core::Customer client{QStringLiteral("c1"), QStringLiteral("Zakład Łuczak"),
                                QStringLiteral("5260250274")};
    const QString title = protocolTitle(ProtocolKind::release);
    const QByteArray pdf =
        buildOrderProtocolPdf(buildOrderProtocolPage(QStringLiteral("Lakiernia Żółw"), title,
                                                     client, o, QDate(2026, 3, 12)),
                              title);
    const PdfReader reader(pdf);
    ASSERT_EQ(reader.pageCount(), 1);
    const QString text = reader.pageText(0).simplified();
    for (const QString& expected :
         {QStringLiteral("Lakiernia Żółw"), QStringLiteral("Protokół wydania"),
          QStringLiteral("ZL/2026/0007 • 12.03.2026"), QStringLiteral("Klient: Zakład Łuczak"),
          QStringLiteral("NIP: 5260250274"), QStringLiteral("Brama przesuwna"),
          QStringLiteral("2 szt."), QStringLiteral("6.50 m²"), QStringLiteral("Furtka"),
          QStringLiteral("RAL 7016"), QStringLiteral("Uwagi: Uważać na zawiasy"),
          QStringLiteral("Podpis klienta:")}) {
        EXPECT_TRUE(text.contains(expected))
            << expected.toStdString() << " in " << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("Adres:")));
}

// A long element list goes on as many pages as it needs, each continuing the table under its
// header, and the signatures follow the last element.
TEST(ProtocolPdf, aLongElementListContinuesOnTheNextPages) {
    core::Order o = test::order(QStringLiteral("ZL/2026/0008"), 3);
    for (int i = 1; i <= 90; ++i)
        o.items.append(
            test::item(QStringLiteral("Element nr %1").arg(i), 1, 0.5, QStringLiteral("RAL 9005")));
    const QString title = protocolTitle(ProtocolKind::acceptance);
    const QByteArray pdf = buildOrderProtocolPdf(
        buildOrderProtocolPage(QStringLiteral("Lakpol"), title, {}, o, QDate(2026, 3, 12)), title);
    const PdfReader reader(pdf);
    ASSERT_GE(reader.pageCount(), 2);
    QString all;
    for (int page = 0; page < reader.pageCount(); ++page) {
        const QString text = reader.pageText(page).simplified();
        EXPECT_TRUE(text.contains(QStringLiteral("Element nr"))) << "page " << page;
        all += text + QLatin1Char(' ');
    }
    for (int i = 1; i <= 90; ++i)
        EXPECT_TRUE(all.contains(QStringLiteral("Element nr %1 ").arg(i))) << i;
    const QString last = reader.pageText(reader.pageCount() - 1);
    EXPECT_GT(last.indexOf(QStringLiteral("Podpis klienta:")),
              last.indexOf(QStringLiteral("Element nr 90")));
}

TEST(ProtocolPdf, fileNamesAreSafe) {
    EXPECT_EQ(orderProtocolFileName(ProtocolKind::acceptance, QStringLiteral("ZL/2026/0007")),
              QStringLiteral("Protokół_przyjęcia_ZL_2026_0007.pdf"));
    EXPECT_EQ(orderProtocolFileName(ProtocolKind::release, QStringLiteral("ZL/2026/0007")),
              QStringLiteral("Protokół_wydania_ZL_2026_0007.pdf"));
}

}  // namespace
}  // namespace korvina::orders
