// The accountant's CSV, byte for byte.
#include "app/invoices/output/invoice_csv_export.h"

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

// U+FEFF encoded as UTF-8. The export returns text, so the tests call toUtf8() on it before
// comparing, and the mark shows up as these three bytes.
const QByteArray kBom = "\xEF\xBB\xBF";
// Seventeen quoted columns separated by semicolons, and the expected rows list their cells in the
// same order. The CRLF belongs to the constant, so an export without rows equals the mark plus
// this string.
const QByteArray kHeader =
    "\"Numer\";\"Rodzaj\";\"Wystawiono\";\"Sprzedaż\";\"Termin\";\"Klient\";\"NIP\";"
    "\"Zlecenie\";\"Netto w walucie dokumentu\";\"VAT w walucie dokumentu\";"
    "\"Brutto w walucie dokumentu\";\"Rozliczono w walucie dokumentu\";"
    "\"Pozostało w walucie dokumentu\";\"Korekta do\";\"Waluta\";\"Kurs do PLN\";\"VAT PLN\"\r\n";

// Quantity counts thousandths and price counts hundredths of the currency: line(2000, 15000, "23")
// is 2 pieces at 150.00 with 23% VAT. A negative price lowers the document's total, and mode says
// whether the price excludes or includes VAT.
InvoiceLine line(std::int64_t quantity, std::int64_t price, const char* vat,
                 const char* mode = "net") {
    return InvoiceLine{.name = QStringLiteral("Malowanie"),
                       .quantity = quantity,
                       .unit = QStringLiteral("szt."),
                       .price = price,
                       .vat = QString::fromLatin1(vat),
                       .priceMode = QString::fromLatin1(mode)};
}

// The sale date starts as a copy of the issue date, so a test that needs another date, or a blank
// one, must change it afterwards.
InvoiceDocument issued(const char* number, const char* kind, const char* issueDate) {
    InvoiceDocument d;
    d.id = QString::fromLatin1(number) + QStringLiteral("-id");
    d.number = QString::fromLatin1(number);
    d.kind = QString::fromLatin1(kind);
    d.state = QStringLiteral("issued");
    d.issueDate = QString::fromLatin1(issueDate);
    d.saleDate = d.issueDate;
    d.dueDate = QStringLiteral("2026-03-19");
    return d;
}

// The amount is in hundredths, and a negative one stands for money returned to the buyer.
json::object paid(std::int64_t amount) {
    return json::object{{"amount", amount}, {"date", "2026-03-10"}};
}

// A paid PLN invoice from an order, an overpaid euro invoice, a correction refunded, an
// advance with a gross-priced line and blank fields, and a draft and a proforma left out.
QList<InvoiceDocument> register_() {
    InvoiceDocument pln = issued("FV/2026/03/001", "invoice", "2026-03-05");
    pln.saleDate = QStringLiteral("2026-03-04");
    pln.buyer = json::object{{"name", "=HYPERLINK(\"x\")"}, {"nip", "5260250274"}};
    pln.orderNumber = QStringLiteral("ZL/2026/0042");
    // 2 × 150.00 + 1 × 930.00 gives 1230.00 net, 282.90 VAT and 1512.90 gross. The single payment
    // equals the gross, so the remaining amount is 0.0.
    pln.lines = {line(2000, 15000, "23"), line(1000, 93000, "23")};
    pln.payments = {paid(151290)};

    InvoiceDocument euro = issued("FV/2026/03/002", "invoice", "2026-03-06");
    euro.buyer = json::object{{"name", "  +48 Firma"}};
    // 23% of 99.99 is 22.9977, which rounds to 23.00 and makes the gross 122.99.
    euro.lines = {line(1000, 9999, "23")};
    // The rate counts millionths, so 4312300 is 4.3123. The VAT in PLN comes from the rounded VAT:
    // 23.00 × 4.3123 = 99.1829, written as 99.18.
    euro.extras = json::object{{"currency", "EUR"}, {"fxRateMicros", 4312300}};
    // Two payments add up to 135.49 against 122.99, so the remaining amount goes negative, to
    // -12.5.
    euro.payments = {paid(12299), paid(1250)};

    InvoiceDocument correction = issued("KOR/2026/03/001", "correction", "2026-03-10");
    correction.buyer = json::object{{"name", "Stal \"Bud\""}, {"nip", "5260250274"}};
    correction.originalNumber = QStringLiteral("FV/2026/03/001");
    // The first line takes back the old price and the second adds the new one: -300.00 + 200.00 =
    // -100.00 net, -123.00 gross.
    correction.lines = {line(2000, -15000, "23"), line(2000, 10000, "23")};
    correction.payments = {paid(-12300)};

    InvoiceDocument draft = issued("", "invoice", "2026-03-07");
    draft.state = QStringLiteral("draft");
    draft.lines = {line(1000, 100, "23")};
    InvoiceDocument proforma = issued("PF/2026/1", "proforma", "2026-03-08");
    proforma.lines = {line(1000, 100, "23")};

    InvoiceDocument advance = issued("FZ/2026/1", "advance", "2026-03-12");
    advance.saleDate.clear();
    advance.dueDate = QStringLiteral("2026-03-26");
    advance.buyer = json::object{{"name", "@dom"}, {"nip", nullptr}};
    // The price already holds the VAT, so 123.00 splits into 100.00 net and 23.00 VAT.
    advance.lines = {line(1000, 12300, "23", "gross")};

    // The two documents to be skipped sit between the others, which shows that skipping them
    // leaves the order of the remaining rows intact.
    return {pln, draft, euro, proforma, correction, advance};
}

TEST(InvoiceCsv, writesTheIssuedDocumentsByteForByte) {
    const QByteArray expected =
        kBom + kHeader +
        "\"FV/2026/03/001\";\"Faktura VAT\";\"2026-03-05\";\"2026-03-04\";\"2026-03-19\";"
        "\"'=HYPERLINK(\"\"x\"\")\";\"5260250274\";\"ZL/2026/0042\";\"1230.0\";\"282.9\";"
        "\"1512.9\";\"1512.9\";\"0.0\";\"\";\"PLN\";\"1.0\";\"282.9\"\r\n"
        "\"FV/2026/03/002\";\"Faktura VAT\";\"2026-03-06\";\"2026-03-06\";\"2026-03-19\";"
        "\"'  +48 Firma\";\"\";\"\";\"99.99\";\"23.0\";\"122.99\";\"135.49\";\"-12.5\";\"\";"
        "\"EUR\";\"4.3123\";\"99.18\"\r\n"
        "\"KOR/2026/03/001\";\"Faktura korygująca\";\"2026-03-10\";\"2026-03-10\";"
        "\"2026-03-19\";\"Stal \"\"Bud\"\"\";\"5260250274\";\"\";\"-100.0\";\"-23.0\";"
        "\"-123.0\";\"-123.0\";\"0.0\";\"FV/2026/03/001\";\"PLN\";\"1.0\";\"-23.0\"\r\n"
        "\"FZ/2026/1\";\"Faktura zaliczkowa\";\"2026-03-12\";\"\";\"2026-03-26\";\"'@dom\";\"\";"
        "\"\";\"100.0\";\"23.0\";\"123.0\";\"0.0\";\"123.0\";\"\";\"PLN\";\"1.0\";\"23.0\"\r\n";
    EXPECT_EQ(exportInvoicesCsv(register_()).toUtf8(), expected);
}

TEST(InvoiceCsv, withNothingIssuedHoldsOnlyTheHeader) {
    QList<InvoiceDocument> documents = register_();
    // Drops what the export would write, leaving the draft and the proforma. The size check below
    // keeps this test from passing on an empty list by accident.
    documents.removeIf([](const InvoiceDocument& d) {
        return d.state == QLatin1String("issued") && d.kind != QLatin1String("proforma");
    });
    ASSERT_EQ(documents.size(), 2);
    EXPECT_EQ(exportInvoicesCsv(documents).toUtf8(), kBom + kHeader);
    EXPECT_EQ(exportInvoicesCsv({}).toUtf8(), kBom + kHeader);
}

TEST(InvoiceCsv, numbersAreNeverGuardedTextsAre) {
    EXPECT_EQ(invoiceCsvCell(-12.5), QStringLiteral("\"-12.5\""));
    // The same characters passed as a string get the apostrophe, because the type of the value
    // decides and not its look.
    EXPECT_EQ(invoiceCsvCell(QStringLiteral("-12.5")), QStringLiteral("\"'-12.5\""));
    // Quoting keeps the semicolon inside one cell, and a null string becomes an empty quoted cell.
    EXPECT_EQ(invoiceCsvRow({QStringLiteral("a;b"), 0.07, QString()}),
              QStringLiteral("\"a;b\";\"0.07\";\"\""));
}

}  // namespace
}  // namespace korvina::invoices
