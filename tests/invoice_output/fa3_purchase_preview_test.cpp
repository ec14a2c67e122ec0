// The purchase preview's reader of FA(3) XML: the fields it shows and what it refuses.
#include "app/invoices/fa3_purchase_preview.h"
#include "app/invoices/output/fa3_xml_writer.h"
#include "app/platform/app_error.h"
#include "tests/invoice_output/fa3_test_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvina::invoices {
namespace {

QString refusal(const QString& xml) {
    try {
        (void)readFa3PurchasePreview(xml);
    } catch (const AppError& e) {
        return e.userMessage();
    }
    ADD_FAILURE() << "the XML was read: " << xml.left(200).toStdString();
    return {};
}

const QString kMinimal = QStringLiteral(
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    R"(<fa:Faktura xmlns:fa="http://crd.gov.pl/wzor/2025/06/25/13775/">)"
    R"(<fa:Podmiot1><fa:DaneIdentyfikacyjne><fa:NIP>1234563218</fa:NIP>)"
    R"(<fa:Nazwa> Farby <![CDATA[& Lakiery]]> </fa:Nazwa></fa:DaneIdentyfikacyjne></fa:Podmiot1>)"
    R"(<fa:Podmiot2><fa:DaneIdentyfikacyjne><fa:Nazwa>Kupujący</fa:Nazwa>)"
    R"(</fa:DaneIdentyfikacyjne></fa:Podmiot2>)"
    R"(<fa:Fa><fa:KodWaluty>PLN</fa:KodWaluty><fa:P_1>2026-03-05</fa:P_1>)"
    R"(<fa:P_2>FZ/1/2026</fa:P_2><fa:P_15>1230.00</fa:P_15></fa:Fa></fa:Faktura>)");

TEST(Fa3PurchasePreview, readsOurOwnInvoiceAndAPrefixedRoot) {
    const QString ours = buildFa3Xml(fa3Invoice(), fa3CreatedAt(), true);
    const Fa3PurchasePreview p = readFa3PurchasePreview(ours);
    EXPECT_EQ(p.sellerName, QStringLiteral("Lakiernia Korvina Sp. z o.o."));
    EXPECT_EQ(p.number, QStringLiteral("FV/0007/2026"));
    EXPECT_EQ(p.issueDate, QStringLiteral("2026-03-05"));
    EXPECT_EQ(p.currency, QStringLiteral("PLN"));
    EXPECT_FALSE(p.gross.isEmpty());

    const Fa3PurchasePreview prefixed = readFa3PurchasePreview(kMinimal);
    EXPECT_EQ(prefixed,
              (Fa3PurchasePreview{QStringLiteral("Farby & Lakiery"), QStringLiteral("FZ/1/2026"),
                                  QStringLiteral("2026-03-05"), QStringLiteral("PLN"),
                                  QStringLiteral("1230.00")}));
    EXPECT_EQ(fa3PurchasePreviewText(prefixed).section(u'\n', 0, 3),
              QStringLiteral("Farby & Lakiery\nFZ/1/2026\nData: 2026-03-05\nKwota: 1230.00 PLN"));
}

TEST(Fa3PurchasePreview, refusesDeclarationsOtherRootsAndMissingFields) {
    const QString entity = QStringLiteral(
        R"(<?xml version="1.0"?><!doctype Faktura [<!entity x SYSTEM "file:///etc/passwd">]>)"
        R"(<Faktura><Podmiot1><Nazwa>&x;</Nazwa></Podmiot1></Faktura>)");
    QString buyerOnly = kMinimal;
    buyerOnly.replace(QStringLiteral(" Farby <![CDATA[& Lakiery]]> "), QString());
    QString withoutNumber = kMinimal;
    withoutNumber.replace(QStringLiteral("FZ/1/2026"), QStringLiteral("  "));
    const struct {
        QString xml;
        const char* message;
    } cases[] = {
        {entity, "Nieobsługiwany lub zbyt duży XML."},
        {QStringLiteral("<Faktura><!ENTITY a 'b'></Faktura>"), "Nieobsługiwany lub zbyt duży XML."},
        {QStringLiteral("<Invoice><Podmiot1><Nazwa>A</Nazwa></Podmiot1></Invoice>"),
         "Wybierz XML faktury FA(3)."},
        // The buyer's name is no seller name.
        {buyerOnly, "XML nie zawiera danych faktury."},
        {withoutNumber, "XML nie zawiera danych faktury."},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c.xml), QString::fromUtf8(c.message));
}

TEST(Fa3PurchasePreview, takesTwoMillionBytesAndNotOneMore) {
    auto padded = [](qsizetype total) {
        QString xml = kMinimal;
        const QString comment = QStringLiteral("<!---->");
        xml.insert(xml.indexOf(QStringLiteral("<fa:Faktura")), comment);
        const qsizetype missing = total - xml.toUtf8().size();
        xml.insert(xml.indexOf(QStringLiteral("-->")), QString(missing, u'x'));
        return xml;
    };
    const QString exact = padded(kFa3PreviewMaxBytes);
    ASSERT_EQ(exact.toUtf8().size(), kFa3PreviewMaxBytes);
    EXPECT_EQ(readFa3PurchasePreview(exact).number, QStringLiteral("FZ/1/2026"));
    EXPECT_EQ(refusal(padded(kFa3PreviewMaxBytes + 1)),
              QStringLiteral("Nieobsługiwany lub zbyt duży XML."));
}

TEST(Fa3PurchasePreview, badBytesAndBrokenXmlAreGeneralFailures) {
    QByteArray bad = kMinimal.toUtf8();
    bad.insert(bad.indexOf("FZ/1"), "\xC3\x28");
    EXPECT_THROW((void)readFa3PurchasePreviewBytes(bad), std::runtime_error);
    EXPECT_THROW((void)readFa3PurchasePreview(QStringLiteral("<Faktura><Podmiot1>")),
                 std::runtime_error);
    EXPECT_EQ(readFa3PurchasePreviewBytes(kMinimal.toUtf8()).currency, QStringLiteral("PLN"));
}

}  // namespace
}  // namespace korvina::invoices
