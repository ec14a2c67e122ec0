/*
 * Checks the CSV text from the smallest piece upwards: single cells, numbers built from integer
 * amounts, then whole exports. The export tests start from one sample invoice, change the fields
 * that matter and compare the complete text, so a change in column order, quoting or line endings
 * fails them. Amounts go in as integers in hundredths and come out as short decimals, which lets
 * the expected totals be worked out by hand.
 */
#include "app/invoices/output/invoice_csv.h"

#include <gtest/gtest.h>

namespace korvina::invoices {
namespace {

// No line ending here, unlike the rows; the export test adds the CRLF itself.
const QString kHeader = QStringLiteral(
    "\"Numer\";\"Rodzaj\";\"Wystawiono\";\"Sprzedaż\";\"Termin\";\"Klient\";\"NIP\";"
    "\"Zlecenie\";\"Netto w walucie dokumentu\";\"VAT w walucie dokumentu\";\"Brutto w walucie "
    "dokumentu\";\"Rozliczono w walucie dokumentu\";\"Pozostało w walucie dokumentu\";"
    "\"Korekta do\";\"Waluta\";\"Kurs do PLN\";\"VAT PLN\"");

// One piece at the given net price with 23% VAT, so price 10000 gives 100.00 net and 123.00 gross.
// Kind and currency stay unset, and the rows below then read "Faktura VAT", "PLN" and rate "1.0".
InvoiceDocument invoice(const QString& buyer, std::int64_t price, std::int64_t paid = 0) {
    InvoiceDocument d;
    d.id = "d";
    d.state = "issued";
    d.number = "FV/1/03/2026";
    d.issueDate = "2026-03-02";
    d.saleDate = "2026-03-01";
    d.dueDate = "2026-03-16";
    d.buyer = json::object{{"name", base::toJsonString(buyer)}, {"nip", "5260250274"}};
    d.lines = {InvoiceLine{
        .name = "Malowanie", .quantity = 1000, .unit = "szt.", .price = price, .vat = "23"}};
    if (paid != 0) d.payments.push_back(json::object{{"amount", paid}, {"date", "2026-03-05"}});
    return d;
}

TEST(InvoiceCsv, cellsGuardFormulasQuoteEverythingAndWriteNumbersPlainly) {
    // The guard looks past leading spaces, and its apostrophe goes before them: "  +48 600"
    // becomes "'  +48 600". Inner quotes are doubled, and an empty text stays a quoted empty cell
    // without an apostrophe.
    const QList<std::pair<QString, QString>> texts{
        {"Stal-Bud", "\"Stal-Bud\""},    {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"  +48 600", "\"'  +48 600\""}, {"-rabat", "\"'-rabat\""},
        {"@konto", "\"'@konto\""},       {"", "\"\""},
    };
    for (const auto& [value, cell] : texts) EXPECT_EQ(invoiceCsvCell(value), cell);
    EXPECT_EQ(invoiceCsvCell("-12.5", true), "\"-12.5\"");  // a negative amount stays a number
    // The default scale is 100. Trailing zeros are cut but one decimal stays, so 123000 gives
    // 1230.0 and 5 gives 0.05.
    const QList<std::pair<std::int64_t, QString>> numbers{
        {123000, "1230.0"}, {9999, "99.99"}, {-1250, "-12.5"}, {0, "0.0"}, {5, "0.05"}};
    for (const auto& [minor, text] : numbers) EXPECT_EQ(invoiceCsvNumber(minor), text);
    // Exchange rates use the same function with a scale of a million.
    EXPECT_EQ(invoiceCsvNumber(4300000, 1000000), "4.3");
    EXPECT_EQ(invoiceCsvNumber(1000000, 1000000), "1.0");
}

TEST(InvoiceCsv, onlyIssuedNonProformasBecomeRowsAfterTheHeader) {
    InvoiceDocument draft = invoice("Szkic", 100);
    draft.state = "draft";
    InvoiceDocument proforma = invoice("Proforma", 100);
    proforma.kind = "proforma";
    const QString empty = QChar(0xFEFF) + kHeader + "\r\n";
    EXPECT_EQ(invoicesCsvExportText({}), empty);
    EXPECT_EQ(invoicesCsvExportText({draft, proforma}), empty);

    // 1000.00 net plus 230.00 VAT is 1230.00, paid in full. The draft passed before it leaves no
    // blank row.
    InvoiceDocument paid = invoice("=SUM(A1)", 100000, 123000);
    EXPECT_EQ(invoicesCsvExportText({draft, paid}),
              empty +
                  "\"FV/1/03/2026\";\"Faktura VAT\";\"2026-03-02\";\"2026-03-01\";"
                  "\"2026-03-16\";\"'=SUM(A1)\";\"5260250274\";\"\";\"1000.0\";\"230.0\";"
                  "\"1230.0\";\"1230.0\";\"0.0\";\"\";\"PLN\";\"1.0\";\"230.0\"\r\n");
    // 200.00 paid against 123.00 leaves -77.0, and 23.00 VAT × 4.3 is 98.9 in PLN.
    InvoiceDocument euro = invoice("Kunde \"GmbH\"", 10000, 20000);
    euro.extras = json::object{{"currency", "EUR"}, {"fxRateMicros", 4300000}};
    EXPECT_EQ(invoicesCsvExportText({euro}),
              empty +
                  "\"FV/1/03/2026\";\"Faktura VAT\";\"2026-03-02\";\"2026-03-01\";"
                  "\"2026-03-16\";\"Kunde \"\"GmbH\"\"\";\"5260250274\";\"\";\"100.0\";"
                  "\"23.0\";\"123.0\";\"200.0\";\"-77.0\";\"\";\"EUR\";\"4.3\";\"98.9\"\r\n");
}

}  // namespace
}  // namespace korvina::invoices
