#include "app/orders/protocol_pdf.h"

#include "app/platform/pdf_engine.h"
#include "order_fixtures.h"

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
    const QByteArray pdf = buildOrderProtocolPdf(
        buildOrderProtocolPage(QStringLiteral("Lakiernia Żółw"), title, client, o,
                               QDate(2026, 3, 12)),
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
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in "
                                             << text.toStdString();
    }
    EXPECT_FALSE(text.contains(QStringLiteral("Adres:")));
}

TEST(ProtocolPdf, fileNamesAreSafe) {
    EXPECT_EQ(orderProtocolFileName(ProtocolKind::acceptance, QStringLiteral("ZL/2026/0007")),
              QStringLiteral("Protok___przyj_cia_ZL_2026_0007.pdf"));
    EXPECT_EQ(orderProtocolFileName(ProtocolKind::release, QStringLiteral("ZL/2026/0007")),
              QStringLiteral("Protok___wydania_ZL_2026_0007.pdf"));
}

}  // namespace
}  // namespace korvina::orders
