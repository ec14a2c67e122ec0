#include "app/invoices/output/fa3_xml_writer.h"

#include "app/platform/app_error.h"
#include "tests/invoice_output/fa3_test_support.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>

namespace korvina::invoices {
namespace {

QString writeValid(const InvoiceDocument& document) {
    const QString xml = buildFa3Xml(document, fa3CreatedAt(), true);
    const SchemaResult schema = validateFa3(xml);
    EXPECT_TRUE(schema.valid) << schema.output.toStdString() << "\n" << xml.toStdString();
    return xml;
}

QString refusal(const InvoiceDocument& document, bool confirmed = true) {
    try {
        (void)buildFa3Xml(document, fa3CreatedAt(), confirmed);
    } catch (const AppError& error) {
        return error.userMessage();
    }
    ADD_FAILURE() << "the document was written";
    return {};
}

// Every kind the program issues, in both currencies, with and without the optional parts.
struct KindCase {
    const char* name;
    InvoiceDocument document;
};

InvoiceDocument withoutExtras(InvoiceDocument d) {
    d.account.clear();
    d.payments.clear();
    d.buyer["nip"] = "";
    return d;
}

InvoiceDocument withEverything(InvoiceDocument d) {
    d.extras["recipientName"] = "Oddział Nowa Huta";
    d.extras["recipientAddress"] = "ul. Ptasia 3, 31-900 Kraków";
    d.payments = json::array{fa3Payment("2026-03-01", 10000), fa3Payment("2026-03-05", 5000)};
    d.notes = QStringLiteral("Dziękujemy.\nTel. 600 100 200");
    return d;
}

TEST(Fa3XmlWriter, everyKindIsWrittenAsTheOfficialSchemaAccepts) {
    InvoiceDocument advanceDays = fa3Advance();
    advanceDays.payments =
        json::array{fa3Payment("2026-03-01", 20000), fa3Payment("2026-03-05", 29200)};
    const QList<KindCase> cases{
        {"PLN invoice, bare", withoutExtras(fa3Invoice())},
        {"PLN invoice, full", withEverything(fa3Invoice())},
        {"EUR invoice, bare", withoutExtras(fa3EuroInvoice())},
        {"EUR invoice, full", withEverything(fa3EuroInvoice())},
        {"advance, bare", withoutExtras(fa3Advance())},
        {"advance, one payment",
         [] {
             InvoiceDocument d = fa3Advance();
             d.payments = json::array{fa3Payment("2026-03-04", 49200)};
             return d;
         }()},
        {"advance, two days", advanceDays},
        {"final, full", withEverything(fa3Final())},
        {"final, bare", withoutExtras(fa3Final())},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString xml = writeValid(c.document);
        EXPECT_TRUE(xml.startsWith(QString::fromUtf8(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Faktura "
            "xmlns=\"http://crd.gov.pl/wzor/2025/06/25/13775/\"><Naglowek><KodFormularza "
            "kodSystemowy=\"FA (3)\" wersjaSchemy=\"1-0E\">FA</KodFormularza>"
            "<WariantFormularza>3</WariantFormularza>"
            "<DataWytworzeniaFa>2026-03-05T09:05:07.120Z</DataWytworzeniaFa>")));
        EXPECT_TRUE(xml.endsWith(QString::fromUtf8("</Faktura>")));
    }
}

TEST(Fa3XmlWriter, proformasAndCorrectionsAreRefusedWithTheirReasons) {
    InvoiceDocument proforma = fa3Invoice();
    proforma.kind = QStringLiteral("proforma");
    EXPECT_EQ(refusal(proforma), QStringLiteral("Proformy nie są wysyłane do KSeF."));

    InvoiceDocument correction = fa3Invoice();
    correction.kind = QStringLiteral("correction");
    correction.originalId = QStringLiteral("original-1");
    correction.originalNumber = QStringLiteral("FV/0001/2026");
    correction.originalIssueDate = QStringLiteral("2026-03-01");
    correction.reason = QStringLiteral("Błędna cena");
    EXPECT_EQ(refusal(correction, false),
              QStringLiteral("XML korekty wymaga potwierdzonego numeru KSeF faktury pierwotnej. "
                             "Użyj wysyłki serwerowej.\nPotwierdź zwykłą krajową transakcję bez "
                             "procedur szczególnych."));

    InvoiceDocument draft = fa3Invoice();
    draft.state = QStringLiteral("draft");
    EXPECT_EQ(refusal(draft, false),
              QStringLiteral("Dokument musi mieć zatwierdzony numer faktury.\nPotwierdź zwykłą "
                             "krajową transakcję bez procedur szczególnych."));
}

TEST(Fa3XmlWriter, rateTotalsComeOncePerRateInTheFixedOrder) {
    const QString pln = writeValid(fa3Invoice());
    EXPECT_TRUE(pln.contains(
        QString::fromUtf8("<P_6>2026-03-04</P_6><P_13_1>300.00</P_13_1><P_14_1>69.00</P_14_1>"
                          "<P_13_2>150.00</P_13_2><P_14_2>12.00</P_14_2><P_15>531.00</P_15>")));
    EXPECT_FALSE(pln.contains(QString::fromUtf8("P_13_3")));
    EXPECT_FALSE(pln.contains(QString::fromUtf8("W>")));
    EXPECT_FALSE(pln.contains(QString::fromUtf8("KursWaluty")));

    // 69.00 EUR × 4.3123 = 297.5487 PLN; 12.00 × 4.3123 = 51.7476.
    const QString eur = writeValid(fa3EuroInvoice());
    EXPECT_TRUE(eur.contains(QString::fromUtf8("<KodWaluty>EUR</KodWaluty>")));
    EXPECT_TRUE(eur.contains(QString::fromUtf8(
        "<P_13_1>300.00</P_13_1><P_14_1>69.00</P_14_1><P_14_1W>297.55</P_14_1W>"
        "<P_13_2>150.00</P_13_2><P_14_2>12.00</P_14_2><P_14_2W>51.75</P_14_2W>")));
    EXPECT_EQ(eur.count(QString::fromUtf8("<KursWaluty>4.312300</KursWaluty></FaWiersz>")), 2);
}

TEST(Fa3XmlWriter, theVatOfARateIsTakenFromItsSummedLinesNotFromLineShares) {
    // Each 0.50 line alone has 0.115 VAT (0.12 rounded); the three together 0.345 (0.35).
    InvoiceDocument d = fa3Invoice();
    d.lines = {fa3Line(1000, 50, "23"), fa3Line(1000, 50, "23"), fa3Line(1000, 50, "23")};
    d.method = QStringLiteral("Gotówka");
    d.payments = json::array{fa3Payment("2026-03-05", 185)};
    const QString xml = writeValid(d);
    EXPECT_TRUE(xml.contains(
        QString::fromUtf8("<P_13_1>1.50</P_13_1><P_14_1>0.35</P_14_1><P_15>1.85</P_15>")));
    EXPECT_EQ(xml.count(QString::fromUtf8("<P_11Vat>0.12</P_11Vat>")), 3);
    EXPECT_TRUE(xml.contains(
        QString::fromUtf8("<Zaplacono>1</Zaplacono><DataZaplaty>2026-03-05</DataZaplaty>")));
}

TEST(Fa3XmlWriter, linesCarryTheirPriceModeDiscountAndFormats) {
    InvoiceDocument d = fa3Invoice();
    d.lines = {fa3Line(1500, 1000, "23", 1000), fa3Line(2, 100000, "5", 0, "gross")};
    const QString xml = writeValid(d);
    EXPECT_TRUE(xml.contains(QString::fromUtf8(
        "<FaWiersz><NrWierszaFa>1</NrWierszaFa><P_7>Malowanie proszkowe RAL 9005</P_7>"
        "<P_8A>szt.</P_8A><P_8B>1.500</P_8B><P_9A>10.00</P_9A><P_10>1.50</P_10>"
        "<P_11>13.50</P_11><P_11Vat>3.11</P_11Vat><P_12>23</P_12></FaWiersz>")));
    EXPECT_TRUE(xml.contains(QString::fromUtf8(
        "<NrWierszaFa>2</NrWierszaFa><P_7>Malowanie proszkowe RAL 9005</P_7><P_8A>szt.</P_8A>"
        "<P_8B>0.002</P_8B><P_9B>1000.00</P_9B><P_11A>2.00</P_11A><P_11Vat>0.10</P_11Vat>"
        "<P_12>5</P_12></FaWiersz>")));
}

TEST(Fa3XmlWriter, paymentsAreWrittenAsPaidInFullInPartsOrNotAtAll) {
    struct Case {
        const char* name;
        json::array payments;
        const char* expected;
    };
    const QList<Case> cases{
        {"one in full",
         {fa3Payment("2026-03-05", 53100)},
         "<Platnosc><Zaplacono>1</Zaplacono><DataZaplaty>2026-03-05</DataZaplaty><Termin"},
        {"two in full",
         {fa3Payment("2026-03-01", 50000), fa3Payment("2026-03-02", 3100)},
         "<Platnosc><ZnacznikZaplatyCzesciowej>2</ZnacznikZaplatyCzesciowej><ZaplataCzesciowa>"
         "<KwotaZaplatyCzesciowej>500.00</KwotaZaplatyCzesciowej><DataZaplatyCzesciowej>"
         "2026-03-01</DataZaplatyCzesciowej></ZaplataCzesciowa><ZaplataCzesciowa>"
         "<KwotaZaplatyCzesciowej>31.00</KwotaZaplatyCzesciowej><DataZaplatyCzesciowej>"
         "2026-03-02</DataZaplatyCzesciowej></ZaplataCzesciowa><TerminPlatnosci>"},
        {"one below",
         {fa3Payment("2026-03-01", 100)},
         "<Platnosc><ZnacznikZaplatyCzesciowej>1</ZnacznikZaplatyCzesciowej><ZaplataCzesciowa>"
         "<KwotaZaplatyCzesciowej>1.00</KwotaZaplatyCzesciowej>"},
        {"above is cut",
         {fa3Payment("2026-03-01", 50000), fa3Payment("2026-03-02", 9000),
          fa3Payment("2026-03-03", 700)},
         "<ZnacznikZaplatyCzesciowej>2</ZnacznikZaplatyCzesciowej><ZaplataCzesciowa>"
         "<KwotaZaplatyCzesciowej>500.00</KwotaZaplatyCzesciowej><DataZaplatyCzesciowej>"
         "2026-03-01</DataZaplatyCzesciowej></ZaplataCzesciowa><ZaplataCzesciowa>"
         "<KwotaZaplatyCzesciowej>31.00</KwotaZaplatyCzesciowej><DataZaplatyCzesciowej>"
         "2026-03-02</DataZaplatyCzesciowej></ZaplataCzesciowa><TerminPlatnosci>"},
        {"none",
         {},
         "<Platnosc><TerminPlatnosci><Termin>2026-03-19</Termin></TerminPlatnosci>"
         "<FormaPlatnosci>6</FormaPlatnosci><RachunekBankowy><NrRB>"
         "PL61109010140000071219812874</NrRB></RachunekBankowy></Platnosc>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InvoiceDocument d = fa3Invoice();
        d.payments = c.payments;
        const QString xml = writeValid(d);
        EXPECT_TRUE(xml.contains(QString::fromUtf8(c.expected))) << xml.toStdString();
    }
}

// The writer used to take every payment that was not an offset, whatever the checks had
// counted: a refund, a zero entry or a payment after the issue date reached the file.
TEST(Fa3XmlWriter, onlyThePaymentsTheChecksCountedAreWritten) {
    InvoiceDocument d = fa3Invoice();
    d.payments =
        json::array{fa3Payment("2026-03-01", 20000),         fa3Payment("2026-03-02", 0),
                    fa3Payment("2026-03-03", 500, "offset"), fa3Payment("2026-03-20", 33100),
                    fa3Payment("2026-03-04", 10000),         fa3Payment("2026-03-04", -5000)};
    const QString xml = writeValid(d);
    EXPECT_TRUE(xml.contains(QString::fromUtf8(
        "<ZnacznikZaplatyCzesciowej>1</ZnacznikZaplatyCzesciowej><ZaplataCzesciowa>"
        "<KwotaZaplatyCzesciowej>200.00</KwotaZaplatyCzesciowej><DataZaplatyCzesciowej>"
        "2026-03-01</DataZaplatyCzesciowej></ZaplataCzesciowa><ZaplataCzesciowa>"
        "<KwotaZaplatyCzesciowej>100.00</KwotaZaplatyCzesciowej><DataZaplatyCzesciowej>"
        "2026-03-04</DataZaplatyCzesciowej></ZaplataCzesciowa><TerminPlatnosci>")))
        << xml.toStdString();
    EXPECT_FALSE(xml.contains(QString::fromUtf8("2026-03-20")));

    // 100 counted payments fill the schema's 100 partial payments; the later ones would
    // have made 103, which the schema refuses.
    InvoiceDocument many = fa3Invoice();
    for (int i = 0; i < 100; ++i) many.payments.push_back(fa3Payment("2026-03-05", 100));
    for (int i = 0; i < 3; ++i) many.payments.push_back(fa3Payment("2026-03-06", 100));
    EXPECT_EQ(writeValid(many).count(QString::fromUtf8("<ZaplataCzesciowa>")), 100);
}

TEST(Fa3XmlWriter, advanceDaysComeFromTheCountedPaymentsOnly) {
    InvoiceDocument d = fa3Advance();
    d.issueDate = QStringLiteral("2026-03-05");
    d.payments = json::array{fa3Payment("2026-03-01", 10000), fa3Payment("2026-03-01", 9200),
                             fa3Payment("2026-03-05", 30000)};
    QString xml = writeValid(d);
    EXPECT_FALSE(xml.contains(QString::fromUtf8("<P_6>")));
    EXPECT_TRUE(xml.contains(QString::fromUtf8(
        "<RodzajFaktury>ZAL</RodzajFaktury><ZaliczkaCzesciowa><P_6Z>2026-03-01</P_6Z>"
        "<P_15Z>192.00</P_15Z></ZaliczkaCzesciowa><ZaliczkaCzesciowa><P_6Z>2026-03-05</P_6Z>"
        "<P_15Z>300.00</P_15Z></ZaliczkaCzesciowa>")));

    // A second day after the issue date is not counted: one day, so the sale date is P_6.
    d.payments = json::array{fa3Payment("2026-03-01", 49200), fa3Payment("2026-03-09", 500),
                             fa3Payment("2026-03-02", 700, "offset")};
    xml = writeValid(d);
    EXPECT_TRUE(xml.contains(QString::fromUtf8("<P_6>2026-03-04</P_6>")));
    EXPECT_FALSE(xml.contains(QString::fromUtf8("ZaliczkaCzesciowa")));
    EXPECT_TRUE(xml.contains(
        QString::fromUtf8("<Zaplacono>1</Zaplacono><DataZaplaty>2026-03-01</DataZaplaty>")));

    d.issueDate = QStringLiteral("2026-03-31");
    d.dueDate = QStringLiteral("2026-03-31");
    d.payments.clear();
    for (int day = 1; day <= 32; ++day)
        d.payments.push_back(fa3Payment(
            QStringLiteral("2026-03-%1").arg(std::min(day, 31), 2, 10, QLatin1Char('0')), 100));
    EXPECT_NO_THROW(writeValid(d));  // 31 distinct days
    d.issueDate = QStringLiteral("2026-04-01");
    d.dueDate = QStringLiteral("2026-04-01");
    d.payments.push_back(fa3Payment("2026-04-01", 100));
    EXPECT_EQ(refusal(d),
              QStringLiteral("FA(3) dopuszcza maksymalnie 31 dat zaliczek na jednym dokumencie."));
}

TEST(Fa3XmlWriter, anAdvanceWritesTheWholeOrderAndAFinalItsLinesAndAdvances) {
    const QString advance = writeValid(fa3Advance());
    EXPECT_FALSE(advance.contains(QString::fromUtf8("<FaWiersz>")));
    EXPECT_TRUE(advance.contains(
        QString::fromUtf8("<P_13_1>400.00</P_13_1><P_14_1>92.00</P_14_1><P_15>492.00</P_15>")));
    EXPECT_TRUE(advance.contains(QString::fromUtf8(
        "</Platnosc><Zamowienie><WartoscZamowienia>1392.00</WartoscZamowienia>"
        "<ZamowienieWiersz><NrWierszaZam>1</NrWierszaZam><P_7Z>Malowanie proszkowe RAL 9005"
        "</P_7Z><P_8AZ>szt.</P_8AZ><P_8BZ>12.5</P_8BZ><P_9AZ>80.00</P_9AZ>"
        "<P_11NettoZ>1000.00</P_11NettoZ><P_11VatZ>230.00</P_11VatZ><P_12Z>23</P_12Z>"
        "</ZamowienieWiersz><ZamowienieWiersz><NrWierszaZam>2</NrWierszaZam>")));
    EXPECT_TRUE(advance.contains(QString::fromUtf8("<P_8BZ>3.0</P_8BZ>")));

    const QString final = writeValid(fa3Final());
    EXPECT_TRUE(final.contains(QString::fromUtf8("<RodzajFaktury>ROZ</RodzajFaktury>")));
    EXPECT_TRUE(final.contains(
        QString::fromUtf8("<P_13_1>600.00</P_13_1><P_14_1>138.00</P_14_1><P_13_2>150.00</P_13_2>"
                          "<P_14_2>12.00</P_14_2><P_15>900.00</P_15>")));
    EXPECT_TRUE(final.contains(QString::fromUtf8(
        "<FakturaZaliczkowa><NrKSeFZN>1</NrKSeFZN><NrFaZaliczkowej>FZ/0001/2026"
        "</NrFaZaliczkowej></FakturaZaliczkowa><FakturaZaliczkowa><NrKSeFZN>1</NrKSeFZN>"
        "<NrFaZaliczkowej>FZ/0002/2026</NrFaZaliczkowej></FakturaZaliczkowa><FaWiersz>")));
    EXPECT_TRUE(final.contains(QString::fromUtf8("<P_8B>12.500</P_8B><P_9A>80.00</P_9A>")));
    EXPECT_EQ(final.count(QString::fromUtf8("<FaWiersz>")), 2);
    EXPECT_FALSE(final.contains(QString::fromUtf8("<Zamowienie>")));
}

// The tax number was written as stored; the schema takes only ten digits.
TEST(Fa3XmlWriter, taxNumbersAreWrittenAsTheTenValidatedDigits) {
    InvoiceDocument d = fa3Invoice();
    d.seller["nip"] = "PL 123-456-32-18";
    d.buyer["nip"] = "pl5260250274";
    const QString xml = writeValid(d);
    EXPECT_TRUE(
        xml.contains(QString::fromUtf8("<Podmiot1><DaneIdentyfikacyjne><NIP>1234563218</NIP>")));
    EXPECT_TRUE(
        xml.contains(QString::fromUtf8("<Podmiot2><DaneIdentyfikacyjne><NIP>5260250274</NIP>")));

    QString asStored = xml;
    asStored.replace(QString::fromUtf8("<NIP>1234563218</NIP>"),
                     QString::fromUtf8("<NIP>PL 123-456-32-18</NIP>"));
    EXPECT_FALSE(validateFa3(asStored).valid);

    d.buyer["nip"] = "";
    EXPECT_TRUE(writeValid(d).contains(QString::fromUtf8(
        "<Podmiot2><DaneIdentyfikacyjne><BrakID>1</BrakID><Nazwa>Stal-Bud S.A.</Nazwa>")));
}

// A recipient name of blanks counted as filled and was written as an empty name.
TEST(Fa3XmlWriter, theRecipientIsTrimmedAndLeftOutWhenBlank) {
    InvoiceDocument d = fa3Invoice();
    d.extras["recipientName"] = "   ";
    d.extras["recipientAddress"] = "  ";
    const QString blank = writeValid(d);
    EXPECT_FALSE(blank.contains(QString::fromUtf8("Podmiot3")));

    QString asBefore = blank;
    asBefore.replace(
        QString::fromUtf8("<Fa>"),
        QString::fromUtf8("<Podmiot3><DaneIdentyfikacyjne><BrakID>1</BrakID><Nazwa>   "
                          "</Nazwa></DaneIdentyfikacyjne><Adres><KodKraju>PL</KodKraju>"
                          "<AdresL1>  </AdresL1></Adres><Rola>2</Rola></Podmiot3><Fa>"));
    EXPECT_FALSE(validateFa3(asBefore).valid);

    d.extras["recipientName"] = "  Oddział Nowa Huta ";
    d.extras["recipientAddress"] = " ul. Ptasia 3 ";
    EXPECT_TRUE(writeValid(d).contains(QString::fromUtf8(
        "</Podmiot2><Podmiot3><DaneIdentyfikacyjne><BrakID>1</BrakID><Nazwa>Oddział Nowa Huta"
        "</Nazwa></DaneIdentyfikacyjne><Adres><KodKraju>PL</KodKraju><AdresL1>ul. Ptasia 3"
        "</AdresL1></Adres><Rola>2</Rola></Podmiot3><Fa>")));

    d.extras["recipientName"] = "   ";
    EXPECT_EQ(refusal(d),
              QStringLiteral("Uzupełnij nazwę i adres odbiorcy albo pozostaw oba pola puste."));
}

TEST(Fa3XmlWriter, accountsOfTenToThirtyFourCharactersAreWrittenWithoutSpaces) {
    InvoiceDocument d = fa3Invoice();
    d.account = QStringLiteral(" 12 3456 7890 ");
    EXPECT_TRUE(writeValid(d).contains(QString::fromUtf8("<NrRB>1234567890</NrRB>")));
    d.account = QStringLiteral("DE89 3704 0044 0532 0130 0012 3456 7890 12");  // 34 characters
    EXPECT_TRUE(writeValid(d).contains(
        QString::fromUtf8("<NrRB>DE89370400440532013000123456789012</NrRB>")));
    d.account = QStringLiteral("   ");
    EXPECT_FALSE(writeValid(d).contains(QString::fromUtf8("RachunekBankowy")));

    for (const char* account : {"PL12 3456", "DE89 3704 0044 0532 0130 0012 3456 7890 123"}) {
        d.account = QString::fromUtf8(account);
        EXPECT_EQ(refusal(d),
                  QStringLiteral("Numer rachunku bankowego musi mieć od 10 do 34 znaków."));
    }
}

TEST(Fa3XmlWriter, paymentMethodsMapToTheirFormsOrAreDescribed) {
    InvoiceDocument d = fa3Invoice();
    d.method = QStringLiteral("Karta");
    EXPECT_TRUE(writeValid(d).contains(QString::fromUtf8("<FormaPlatnosci>2</FormaPlatnosci>")));
    d.method = QStringLiteral("BLIK & <przelew>");
    EXPECT_TRUE(writeValid(d).contains(QString::fromUtf8(
        "</TerminPlatnosci><PlatnoscInna>1</PlatnoscInna><OpisPlatnosci>BLIK &amp; "
        "&lt;przelew&gt;</OpisPlatnosci><RachunekBankowy>")));
}

TEST(Fa3XmlWriter, everyValueIsEscapedAndTheTextIsOneLine) {
    InvoiceDocument d = fa3Invoice();
    d.seller["name"] = "  Lakiernia \"Korvina\" & <Syn> 'Spółka'  ";
    d.buyer["address"] = "ul. Hutnicza 7\n30-001 Kraków";
    d.lines[0].name = QStringLiteral("Malowanie <RAL 9005> & gruntowanie");
    d.notes = QStringLiteral("  Uwagi: 5 > 3 \n\n");
    const QString xml = writeValid(d);
    EXPECT_TRUE(xml.contains(QString::fromUtf8(
        "<Nazwa>Lakiernia &quot;Korvina&quot; &amp; &lt;Syn&gt; &apos;Spółka&apos;</Nazwa>")));
    EXPECT_TRUE(
        xml.contains(QString::fromUtf8("<P_7>Malowanie &lt;RAL 9005&gt; &amp; gruntowanie</P_7>")));
    EXPECT_TRUE(xml.contains(QString::fromUtf8(
        "</Fa><Stopka><Informacje><StopkaFaktury>  Uwagi: 5 &gt; 3 \n\n</StopkaFaktury>"
        "</Informacje></Stopka></Faktura>")));
    QString outsideValues = xml;
    outsideValues.remove(QString::fromUtf8("Uwagi: 5 &gt; 3 \n\n"))
        .remove(QString::fromUtf8("7\n30"));
    EXPECT_FALSE(outsideValues.contains(QLatin1Char('\n')));

    d.notes = QStringLiteral(" \n ");
    EXPECT_FALSE(writeValid(d).contains(QString::fromUtf8("Stopka")));
}

TEST(Fa3XmlWriter, charactersXmlCannotHoldStopTheExport) {
    InvoiceDocument d = fa3Invoice();
    d.lines[0].name = QStringLiteral("Malowanie") + QChar(0x01);
    EXPECT_EQ(refusal(d), QStringLiteral("Dokument zawiera znaki, których nie można zapisać w "
                                         "pliku XML. Usuń je z danych faktury."));
    d.lines[0].name = QStringLiteral("Emoji ") + QString::fromUcs4(U"\U0001F3A8");
    EXPECT_TRUE(writeValid(d).contains(QString::fromUcs4(U"\U0001F3A8")));
}

TEST(Fa3XmlWriter, valueFormats) {
    EXPECT_EQ(formatMinorDecimal(12345), QStringLiteral("123.45"));
    EXPECT_EQ(formatMinorDecimal(-500), QStringLiteral("-5.00"));
    EXPECT_EQ(formatMinorDecimal(7), QStringLiteral("0.07"));
    EXPECT_EQ(formatMinorDecimal(INT64_MIN), QStringLiteral("-92233720368547758.08"));
    EXPECT_EQ(escapeXmlText(QStringLiteral("&lt;'\"")), QStringLiteral("&amp;lt;&apos;&quot;"));

    // Local creation times are written in UTC.
    InvoiceDocument d = fa3Invoice();
    const QDateTime warsaw(QDate(2026, 3, 5), QTime(10, 0, 0, 5), QTimeZone("Europe/Warsaw"));
    EXPECT_TRUE(buildFa3Xml(d, warsaw, true)
                    .contains(QString::fromUtf8("<DataWytworzeniaFa>2026-03-05T09:00:00.005Z<")));

    InvoiceDocument advance = fa3Advance();
    advance.settlement["contractLines"] = fa3LinesJson(
        {fa3Line(125, 8000, "23"), fa3Line(1000, 8000, "23"), fa3Line(1000000000, 1, "23")});
    const QString xml = writeValid(advance);
    EXPECT_TRUE(xml.contains(QString::fromUtf8("<P_8BZ>0.125</P_8BZ>")));
    EXPECT_TRUE(xml.contains(QString::fromUtf8("<P_8BZ>1.0</P_8BZ>")));
    EXPECT_TRUE(xml.contains(QString::fromUtf8("<P_8BZ>1000000.0</P_8BZ>")));
}

}  // namespace
}  // namespace korvina::invoices
