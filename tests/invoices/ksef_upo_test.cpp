// Reading a UPO receipt: its size, what it may not declare, and its four facts.
#include "app/invoices/ksef_upo.h"

#include "app/invoices/ksef_client.h"
#include "app/platform/app_error.h"

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

const QString kNumber = QStringLiteral("1234563218-20260305-0A1B2C3D4E5F-7A");

QByteArray receipt(const QByteArray& number = kNumber.toUtf8(), const QByteArray& extra = {}) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Potwierdzenie xmlns=\"http://upo.schematy.mf.gov.pl/KSeF/v4-3\">"
           "<NazwaPodmiotuPrzyjmujacego>Ministerstwo Finansów</NazwaPodmiotuPrzyjmujacego>"
           "<Dokument><NumerKSeFDokumentu>" +
           number +
           "</NumerKSeFDokumentu><NumerFaktury>FV/1 &amp; <![CDATA[A]]></NumerFaktury>"
           "<DataNadaniaNumeruKSeF>2026-03-05T10:00:10.000+00:00</DataNadaniaNumeruKSeF>" +
           extra + "</Dokument></Potwierdzenie>";
}

QString refusal(const QByteArray& bytes, const QString& expected = kNumber) {
    try {
        (void)parseUpoSummary(bytes, expected);
    } catch (const AppError& e) {
        return e.userMessage();
    } catch (const UpoSyntaxError&) {
        return QStringLiteral("syntax");
    }
    return {};
}

TEST(UpoReceipt, aSoundReceiptGivesItsFourTextsAsTheyStand) {
    const UpoSummary s = parseUpoSummary(receipt(), kNumber);
    EXPECT_EQ(s.ksefNumber, kNumber);
    EXPECT_EQ(s.invoiceNumber, QStringLiteral("FV/1 & A"));
    EXPECT_EQ(s.acceptedAt, QStringLiteral("2026-03-05T10:00:10.000+00:00"));
    EXPECT_EQ(s.recipient, QStringLiteral("Ministerstwo Finansów"));
}

TEST(UpoReceipt, theLimitIsTwoMillionBytesInclusive) {
    QByteArray atLimit = receipt();
    atLimit.append(QByteArray(kMaxUpoBytes - atLimit.size(), ' '));
    EXPECT_EQ(refusal(atLimit), QString());
    EXPECT_EQ(refusal(atLimit + ' '), QStringLiteral("Nieprawidłowy dokument UPO."));
}

TEST(UpoReceipt, refusalsNameWhatIsWrong) {
    const QString unsupported = QStringLiteral("Nieobsługiwany dokument UPO.");
    const QString content = QStringLiteral("Nieprawidłowa zawartość UPO.");
    const QString other = QStringLiteral("UPO dotyczy innego numeru KSeF.");
    const struct {
        const char* what;
        QByteArray bytes;
        QString expected;
        QString message;
    } cases[] = {
        {"no number to compare", receipt(), QString(),
         QStringLiteral("Nieprawidłowy dokument UPO.")},
        {"lower-case doctype", "<!doctype p>" + receipt().mid(39), kNumber, unsupported},
        {"entity in the text", receipt().replace("<Dokument>", "<Dokument><!ENTITY x>"), kNumber,
         unsupported},
        {"an undeclared entity", receipt(kNumber.toUtf8() + "&x;"), kNumber, "syntax"},
        {"not UTF-8", receipt().replace("Finansów", "Finans\xf3w"), kNumber, "syntax"},
        {"not well-formed", receipt().chopped(5), kNumber, "syntax"},
        {"prefixed names",
         receipt()
             .replace("<NumerKSeFDokumentu>", "<u:NumerKSeFDokumentu>")
             .replace("</NumerKSeFDokumentu>", "</u:NumerKSeFDokumentu>")
             .replace("<Potwierdzenie ", "<Potwierdzenie xmlns:u=\"urn:u\" "),
         kNumber, content},
        {"the number twice",
         receipt(kNumber.toUtf8(), "<NumerKSeFDokumentu>x</NumerKSeFDokumentu>"), kNumber, content},
        {"the invoice number twice", receipt(kNumber.toUtf8(), "<NumerFaktury>2</NumerFaktury>"),
         kNumber, content},
        {"spaces around the number", receipt(" " + kNumber.toUtf8() + " "), kNumber, other},
        {"another number", receipt(), kNumber + QStringLiteral("0"), other},
        {"no recipient", receipt().replace("NazwaPodmiotuPrzyjmujacego", "Nazwa"), kNumber,
         content},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c.bytes, c.expected), c.message) << c.what;
}

}  // namespace
}  // namespace korvina::invoices
